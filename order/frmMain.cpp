// The order window and its handlers. The arithmetic and what the total shows live in
// order_pricing; this file only feeds it the user's choices and shows the answer.
#include "order/frmMain.h"

#include "about/frmAbout.h"
#include "order/page_setup.h"
#include "order/status_panels.h"
#include "toolkit/application.h"
#include "toolkit/assistive_caption.h"
#include "toolkit/combo_box.h"
#include "toolkit/loaded_windows.h"
#include "toolkit/message_box.h"
#include "toolkit/modal_dialogs.h"
#include "toolkit/opaque_controls.h"
#include "toolkit/option_tab_stop.h"
#include "toolkit/pixel_art.h"
#include "ui_frmMain.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLayout>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace {

constexpr int kPrinterImage = 3; // of imlIcons
// Longer than any quantity text needs, with its blanks, separators and exponent.
constexpr qsizetype kLongestQuantityText = 1000;

// One second per vilkotti, or the shorter tick (1 to 999 ms) that VILKOTTI_COUNTDOWN_INTERVAL_MS
// asks for: a supported option (see the README), with which a demonstration, or an end-to-end
// test of the real program, reaches zero in seconds.
// Decimal digits alone: no sign, blank, octal 010 or hexadecimal 0x3e7.
int countdownInterval()
{
    const QByteArray text = qgetenv("VILKOTTI_COUNTDOWN_INTERVAL_MS");
    const bool digitsOnly = !text.isEmpty() && text.size() <= 9
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int shortened = digitsOnly ? text.toInt(nullptr, 10) : 0;
    return shortened > 0 && shortened < 1000 ? shortened : 1000;
}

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
    : Form(parent)
    , ui_(std::make_unique<Ui::frmMain>())
    , numberFormat_(systemNumberFormat())
    , imlIcons(
          QStringLiteral(":/pictures/imlIcons.xpm"), QSize(16, 16), toolkit::kPictureBackground)
{
    ui_->setupUi(this);
    setUpFonts();
    setUpControls();
    createToolBar();
    createStatusBar();
    createTimer();
    connectHandlers();
}

frmMain::~frmMain() = default;

void frmMain::setUpFonts()
{
    QFont totalFont = toolkit::classicFont(13.5);
    totalFont.setBold(true);
    ui_->LabelHinta->setFont(totalFont);
    // In the metric stand-in for the window font this caption is a pixel wider than its box,
    // and so is the classic font's strike at 120 DPI; closing the letters up a fifth of a pixel
    // keeps its colon whole at every scale. Where the classic font fits, it is drawn as Windows
    // draws it.
    QLabel* quantity = ui_->LabelMaara;
    const QFontMetricsF metrics(quantity->font());
    if (QFontInfo(quantity->font()).family() != toolkit::kClassicFontFamily
        || metrics.tightBoundingRect(quantity->text().remove(QLatin1Char('&'))).right()
            > quantity->width()) {
        QFont closedUp;
        closedUp.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
        quantity->setFont(closedUp);
    }
}

void frmMain::setUpControls()
{
    ui_->TextMaara->setMaxLength(std::numeric_limits<int>::max());
    for (int i = 0; i < ui_->ComboTyyppi->count(); ++i)
        ui_->ComboTyyppi->setItemData(i, i);
    ui_->ComboTyyppi->setCurrentIndex(-1);
    toolkit::makeTextPartFree(ui_->ComboTyyppi); // typing in it is no choice of a size
    toolkit::selectTextWithTheFocus(ui_->ComboTyyppi);
    toolkit::keepTheSystemHeight(ui_->ComboTyyppi);
    toolkit::makeSelectedOptionTheTabStop({ui_->OptionLisa1, ui_->OptionLisa2});
    // The size box's text part is what takes the focus, so a screen reader announces its name.
    ui_->ComboTyyppi->lineEdit()->setAccessibleName(ui_->ComboTyyppi->accessibleName());
    // Its caption is the title of the frame it lies over, which Qt does not relate to it, and on
    // Linux Qt names a combo box by its current item: the caption comes to it as a label.
    toolkit::captionForAssistiveTools(ui_->ComboTyyppi, ui_->FrameTyyppi->title());
    // The total label never has the focus: the controls that change the total carry it.
    spokenTotal_.emplace(ui_->LabelYhtHinta, ui_->LabelHinta,
        QList<QWidget*> {ui_->ComboTyyppi, ui_->ComboTyyppi->lineEdit(), ui_->CheckLisa1,
            ui_->CheckLisa2, ui_->TextMaara});
    // The cursor blinks twice a second, and the window opens with it in the size box: its text
    // part, which lies on the box's white field, repaints alone.
    toolkit::makeOpaque(ui_->ComboTyyppi->lineEdit(), QPalette::Base);
    // So do the quantity box as it is typed in and blinks, the total each keystroke changes and
    // the count at each tick, all on the form's plain face; the count's box shares a pixel
    // column with each label beside it.
    for (QWidget* control : QList<QWidget*> {ui_->TextMaara, ui_->LabelHinta, ui_->LabelMilleSec})
        toolkit::makeOpaque(control, QPalette::Window);
    toolkit::keepOffSiblings(ui_->LabelMilleSec);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The focus chain is a ring; start it at the size list rather than at the first
    // focusable child the window happens to have.
    ui_->ComboTyyppi->setFocus();
}

void frmMain::createToolBar()
{
    // The toolbar dispatches its buttons by key, so its one button is an action of its own
    // that leads to the same command as File > Print.
    QAction* printButton = ui_->tbToolBar->addAction(imlIcons.icon(kPrinterImage), QString());
    printButton->setObjectName(QStringLiteral("tbToolBar_Print"));
    printButton->setData(QStringLiteral("Print"));
    printButton->setToolTip(QStringLiteral("Print"));
    // A picture-only button: a screen reader needs the name it does not show.
    ui_->tbToolBar->widgetForAction(printButton)->setAccessibleName(QStringLiteral("Print"));
    ui_->mnuFile->insertSeparator(ui_->mnuFileExit)->setObjectName(QStringLiteral("mnuFileBar4"));
}

void frmMain::createStatusBar()
{
    statusPanels_ = new StatusPanels(ui_->sbStatusBar);
}

void frmMain::createTimer()
{
    millennium.setParent(this); // findable by name, like the window's controls
    millennium.setObjectName(QStringLiteral("millennium"));
    millennium.setInterval(countdownInterval());
}

void frmMain::connectHandlers()
{
    connect(&millennium, &QTimer::timeout, this, &frmMain::millennium_Timer);
    connect(ui_->mnuFilePageSetup, &QAction::triggered, this, &frmMain::mnuFilePageSetup_Click);
    connect(ui_->mnuFilePrint, &QAction::triggered, this, &frmMain::mnuFilePrint_Click);
    connect(ui_->tbToolBar, &QToolBar::actionTriggered, this, &frmMain::tbToolBar_ButtonClick);
    connect(ui_->mnuFileExit, &QAction::triggered, this, &frmMain::mnuFileExit_Click);
    connect(ui_->mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
    connect(ui_->ComboTyyppi, &QComboBox::currentIndexChanged, this, &frmMain::ComboTyyppi_click);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    connect(ui_->CheckLisa1, &QCheckBox::checkStateChanged, this, &frmMain::CheckLisa1_Click);
    connect(ui_->CheckLisa2, &QCheckBox::checkStateChanged, this, &frmMain::CheckLisa2_Click);
#else // Qt 6.4-6.6 have no checkStateChanged: drop this branch with Qt 6.6.
    connect(ui_->CheckLisa1, &QCheckBox::stateChanged, this, &frmMain::CheckLisa1_Click);
    connect(ui_->CheckLisa2, &QCheckBox::stateChanged, this, &frmMain::CheckLisa2_Click);
#endif
    connect(ui_->TextMaara, &QLineEdit::textChanged, this, &frmMain::TextMaara_Change);
}

void frmMain::Form_Load()
{
    ui_->ComboTyyppi->setCurrentIndex(0); // raises the click handling, like a user's choice
    order::initialise(order_);
    ui_->OptionLisa1->setChecked(true);
    order_.Maara = 1;
    refreshTotal();
    millennium.start();
    statusPanels_->start();
}

bool frmMain::isLoaded() const
{
    return toolkit::LoadedWindows::contains(this);
}

void frmMain::ComboTyyppi_click()
{
    order::sizeChosen(order_, ui_->ComboTyyppi->currentIndex());
    refreshTotal();
}

void frmMain::CheckLisa1_Click()
{
    order::extra1Changed(order_, checkState(ui_->CheckLisa1->checkState()));
    refreshTotal();
}

void frmMain::CheckLisa2_Click()
{
    order::extra2Changed(order_, checkState(ui_->CheckLisa2->checkState()));
    refreshTotal();
}

void frmMain::TextMaara_Change()
{
    const QString shown = ui_->TextMaara->text();
    const std::string text = shown.toStdString();
    const order::QuantityOutcome outcome = order::quantityTextChanged(order_, text, numberFormat_);
    // A paste far longer than any quantity is kept whole until it is priced (a cut one could
    // mean another number), then gives way to a short text of the same meaning: the box would
    // otherwise lay it all out at every blink of its cursor.
    if (shown.size() > kLongestQuantityText && outcome == order::QuantityOutcome::Accepted) {
        ui_->TextMaara->setText(QString::number(order_.Maara)); // raises this handler again
        return;
    }
    if (shown.size() > kLongestQuantityText && outcome == order::QuantityOutcome::Overflow) {
        const bool negative
            = shown.trimmed().startsWith(QString::fromStdString(numberFormat_.minusSign));
        ui_->TextMaara->setText(
            QString::fromStdString(negative ? numberFormat_.minusSign : std::string())
            + QStringLiteral("99999"));
        return;
    }
    switch (outcome) {
    case order::QuantityOutcome::Accepted:
    case order::QuantityOutcome::Overflow:
        refreshTotal();
        break;
    case order::QuantityOutcome::Ignored:
        // An empty box keeps the last quantity, which the next change prices; until then the
        // total shows what it showed.
        break;
    case order::QuantityOutcome::Rejected:
        toolkit::msgBox(
            this, QStringLiteral("Please enter a number, or I'll have to call the police."));
        ui_->TextMaara->setText(QStringLiteral("1")); // raises this handler again, which accepts it
        break;
    }
}

void frmMain::refreshTotal()
{
    ui_->LabelHinta->setText(QString::fromStdString(order::totalText(order_)));
    spokenTotal_->update();
}

void frmMain::millennium_Timer()
{
    // The count lives in the label's caption and nowhere else.
    ui_->LabelMilleSec->setText(QString::number(ui_->LabelMilleSec->text().toInt() - 1));
    if (ui_->LabelMilleSec->text().toInt() > 0)
        return;
    millennium.stop(); // one message only, and the label stays at 0 while it is up
    toolkit::msgBox(this, QStringLiteral("You are out of vilkottis. Time to grow some more."));
    toolkit::LoadedWindows::unload(this);
}

void frmMain::mnuFilePageSetup_Click()
{
    showPageSetupDialog(this);
}

void frmMain::mnuFilePrint_Click()
{
    toolkit::msgBox(this, QStringLiteral("Print Code goes here!"));
}

void frmMain::tbToolBar_ButtonClick(QAction* Button)
{
    if (Button && Button->data().toString() == QLatin1String("Print"))
        mnuFilePrint_Click();
}

void frmMain::mnuFileExit_Click()
{
    toolkit::LoadedWindows::unload(this);
}

void frmMain::mnuHelpAbout_Click()
{
    // Lives in this handler: when the window unloads while the box is up, the box is
    // unloaded first and its event loop returns here before anything is destroyed.
    frmAbout about(this);
    about.load();
    about.exec();
}

void frmMain::Form_Unload(bool& Cancel)
{
    Cancel = false; // the program's end is always this unload
    // This window is the first loaded one; every later one goes first, newest first.
    for (qsizetype i = toolkit::LoadedWindows::count() - 1; i >= 1; --i)
        toolkit::LoadedWindows::unload(toolkit::LoadedWindows::at(i));
    toolkit::closeModalDialogs(this);
    millennium.stop();
    statusPanels_->stop();
}

// Every way the window goes (File > Exit, the close box, the countdown) comes here.
void frmMain::closeEvent(QCloseEvent* event)
{
    if (!isLoaded()) {
        event->accept();
        return;
    }
    bool cancel = false;
    Form_Unload(cancel);
    toolkit::LoadedWindows::remove(this);
    event->accept();
}
