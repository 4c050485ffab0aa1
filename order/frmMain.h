// The order window: prices one order live from the size, the extras and the quantity.
#pragma once

#include "order/pricing/order_pricing.h"
#include "toolkit/form.h"
#include "toolkit/image_list.h"
#include "toolkit/spoken_value.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <optional>

namespace Ui {
class frmMain;
}

class QAction;
class StatusPanels;

class frmMain final : public toolkit::Form<QMainWindow>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    const order::OrderState& orderState() const { return order_; }

    // One tick of the stock countdown (the timer `millennium` calls it once a second).
    void millennium_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The constructor's steps, in order.
    void setUpFonts();
    void setUpControls();
    void createToolBar();
    void createStatusBar();
    void createTimer();
    void connectHandlers();

    void Form_Load() override;
    void Form_Unload(bool& Cancel);
    void ComboTyyppi_click();
    void CheckLisa1_Click();
    void CheckLisa2_Click();
    void TextMaara_Change();
    void refreshTotal();
    void mnuFilePageSetup_Click();
    void mnuFilePrint_Click();
    void tbToolBar_ButtonClick(QAction* Button);
    void mnuFileExit_Click();
    void mnuHelpAbout_Click();
    bool isLoaded() const;

    std::unique_ptr<Ui::frmMain> ui_;
    order::OrderState order_;
    order::NumberFormat numberFormat_;
    toolkit::ImageList imlIcons;
    QTimer millennium;
    StatusPanels* statusPanels_ = nullptr;
    std::optional<toolkit::SpokenValue> spokenTotal_;
};
