// The order window: prices one order live from the size, the extras and the quantity.
#pragma once

#include "order/order_pricing.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class frmMain;
}

class frmMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Adds the window to the loaded windows and runs its load handler.
    void load();

    const order::OrderState& orderState() const { return order; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void ComboTyyppi_click();
    void CheckLisa1_Click();
    void CheckLisa2_Click();
    void TextMaara_Change();
    void refreshTotal();

    std::unique_ptr<Ui::frmMain> ui;
    order::OrderState order;
    order::NumberFormat numberFormat;
};
