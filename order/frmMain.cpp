// The order window and its handlers. The arithmetic lives in order_pricing; this file
// only feeds it the user's choices and shows the answer.
#include "order/frmMain.h"

#include "toolkit/application.h"
#include "toolkit/loaded_windows.h"
#include "toolkit/message_box.h"
#include "ui_frmMain.h"

#include <QCloseEvent>
#include <QLayout>
#include <QLocale>

#include <limits>

namespace {

order::NumberFormat systemNumberFormat()
{
    const QLocale locale = QLocale::system();
    order::NumberFormat format;
    format.decimalSeparator = locale.decimalPoint().toStdString();
    format.groupSeparator = locale.groupSeparator().toStdString();
    format.minusSign = locale.negativeSign().toStdString();
    format.plusSign = locale.positiveSign().toStdString();
    return format;
}

order::CheckState checkState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return order::CheckState::Checked;
    case Qt::PartiallyChecked:
        return order::CheckState::Grayed;
    case Qt::Unchecked:
        break;
    }
    return order::CheckState::Unchecked;
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent,
        Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmMain>())
    , numberFormat(systemNumberFormat())
{
    ui->setupUi(this);
    setFont(toolkit::formFont());
    QFont totalFont(QStringLiteral("MS Sans Serif"));
    totalFont.setPointSizeF(13.5);
    totalFont.setBold(true);
    ui->LabelHinta->setFont(totalFont);
    ui->TextMaara->setMaxLength(std::numeric_limits<int>::max());
    for (int i = 0; i < ui->ComboTyyppi->count(); ++i)
        ui->ComboTyyppi->setItemData(i, i);
    ui->ComboTyyppi->setCurrentIndex(-1);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The focus chain is a ring; start it at the size list rather than at the first
    // focusable child the window happens to have.
    ui->ComboTyyppi->setFocus();

    connect(ui->ComboTyyppi, &QComboBox::currentIndexChanged, this, &frmMain::ComboTyyppi_click);
    connect(ui->CheckLisa1, &QCheckBox::stateChanged, this, &frmMain::CheckLisa1_Click);
    connect(ui->CheckLisa2, &QCheckBox::stateChanged, this, &frmMain::CheckLisa2_Click);
    connect(ui->TextMaara, &QLineEdit::textChanged, this, &frmMain::TextMaara_Change);
}

frmMain::~frmMain()
{
    toolkit::LoadedWindows::remove(this);
}

void frmMain::load()
{
    toolkit::LoadedWindows::add(this);
    Form_Load();
}

void frmMain::Form_Load()
{
    ui->ComboTyyppi->setCurrentIndex(0); // raises the click handling, like a user's choice
    order::initialise(order);
    ui->OptionLisa1->setChecked(true);
    order.Maara = 1;
    refreshTotal();
}

void frmMain::ComboTyyppi_click()
{
    order::sizeChosen(order, ui->ComboTyyppi->currentIndex());
    refreshTotal();
}

void frmMain::CheckLisa1_Click()
{
    order::extra1Changed(order, checkState(ui->CheckLisa1->checkState()));
    refreshTotal();
}

void frmMain::CheckLisa2_Click()
{
    order::extra2Changed(order, checkState(ui->CheckLisa2->checkState()));
    refreshTotal();
}

void frmMain::TextMaara_Change()
{
    const std::string text = ui->TextMaara->text().toStdString();
    switch (order::quantityTextChanged(order, text, numberFormat)) {
    case order::QuantityOutcome::Accepted:
        refreshTotal();
        break;
    case order::QuantityOutcome::Ignored:
        break;
    case order::QuantityOutcome::Overflow:
        ui->LabelHinta->setText(tr("Overflow"));
        break;
    case order::QuantityOutcome::Rejected:
        toolkit::msgBox(
            this, QStringLiteral("Please enter a number, or I'll have to call the police."));
        ui->TextMaara->setText(QStringLiteral("1")); // raises this handler again, which accepts it
        break;
    }
}

void frmMain::refreshTotal()
{
    const std::optional<std::string> text = order::totalText(order);
    ui->LabelHinta->setText(text ? QString::fromStdString(*text) : tr("Overflow"));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    toolkit::LoadedWindows::remove(this);
    event->accept();
}
