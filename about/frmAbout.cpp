// The About box. The lookup and start of the System Information tool live in
// sysinfo_launcher; this file shows the result.
#include "about/frmAbout.h"

#include "about/sysinfo/key_value.h"
#include "about/sysinfo/sysinfo_launcher.h"
#include "toolkit/loaded_windows.h"
#include "toolkit/message_box.h"
#include "toolkit/pixel_art.h"
#include "ui_frmAbout.h"

#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// The operating system's calls take and give text in the ANSI code page (UTF-8 elsewhere).
std::string toSystemText(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

// A dark theme or a high-contrast one gives the window a dark face, on which the design's black
// text and white etching could not be read or would glare.
bool hasDarkFace(const QWidget* window)
{
    return window->palette().color(QPalette::Window).lightnessF() < 0.5;
}

// Black on the classic light face, as the box's design has it; on a dark face the theme's own
// text colour (the widget inherits it again).
void paintText(QWidget* label, bool darkFace)
{
    if (darkFace) {
        label->setPalette(QPalette());
        return;
    }
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

// `from` moved the fraction `by` of the way towards `to`.
QColor mixed(const QColor& from, const QColor& to, double by)
{
    const auto channel = [by](int a, int b) { return int(std::lround(a + (b - a) * by)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
        channel(from.blue(), to.blue()));
}

// A solid background: the box's lines and the picture's frame.
void paintSolid(QWidget* widget, QColor color)
{
    QPalette palette;
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Pixel art enlarged by a whole factor without smoothing, so it stays crisp at 200 %.
QPixmap crispPixmap(const QString& path, qreal devicePixelRatio)
{
    QPixmap picture(path);
    const int factor = std::max(1, int(std::ceil(devicePixelRatio)));
    if (factor == 1 || picture.isNull())
        return picture;
    QPixmap scaled = toolkit::enlargedPixelArt(picture, factor);
    scaled.setDevicePixelRatio(factor);
    return scaled;
}

} // namespace

frmAbout::frmAbout(QWidget* owner, std::unique_ptr<about::Registry> registry,
    std::unique_ptr<about::FileTest> files, std::unique_ptr<about::ProgramStarter> starter)
    : Form(owner)
    , ui_(std::make_unique<Ui::frmAbout>())
    , registry_(registry ? std::move(registry) : about::makeSystemRegistry())
    , files_(files ? std::move(files) : std::make_unique<about::SystemFileTest>())
    , starter_(starter ? std::move(starter) : std::make_unique<about::SystemProgramStarter>())
{
    ui_->setupUi(this);
    paintForTheFace();

    ui_->picIcon->setPixmap(
        crispPixmap(QStringLiteral(":/pictures/vilkotti-fruit.xpm"), devicePixelRatioF()));
    paintSolid(ui_->picIcon, toolkit::kPictureBackground);

    ui_->cmdOK->setFocus();
    connect(ui_->cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(ui_->cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

frmAbout::~frmAbout() = default;

void frmAbout::paintForTheFace()
{
    const bool dark = hasDarkFace(this);
    for (QWidget* label : {ui_->lblTitle, ui_->lblDescription, ui_->lblDisclaimer})
        paintText(label, dark);
    // The etched separator, a shadow line over a lit one; on a dark face the lit line is a muted
    // step towards the text colour, visible even on black but no bright bar.
    const QColor face = palette().color(QPalette::Window);
    const QColor text = palette().color(QPalette::WindowText);
    paintSolid(ui_->Line1_1, dark ? face.darker(200) : QColor(128, 128, 128));
    paintSolid(ui_->Line1_0, dark ? mixed(face, text, 0.3) : QColor(Qt::white));
}

void frmAbout::changeEvent(QEvent* event)
{
    // The desktop's theme may change while the box is open.
    if (event->type() == QEvent::PaletteChange)
        paintForTheFace();
    Form::changeEvent(event);
}

void frmAbout::Form_Load()
{
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(VILKOTTI_VERSION_MAJOR)
                                .arg(VILKOTTI_VERSION_MINOR)
                                .arg(VILKOTTI_VERSION_PATCH);
    ui_->lblVersion->setText(QStringLiteral("Version ") + version);
    // Screen readers read out a dialog's loose labels as it opens only from three words up.
    ui_->lblVersion->setAccessibleName(QStringLiteral("Program version ") + version);
}

bool frmAbout::GetKeyValue(
    about::RegistryRoot KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    // No exception may reach the window code (Qt would end the program): a registry that
    // cannot be read holds nothing.
    try {
        std::string value = toSystemText(KeyVal);
        const about::KeyValueResult result = about::GetKeyValue(
            *registry_, KeyRoot, toSystemText(KeyName), toSystemText(SubKeyRef), value);
        KeyVal = QString::fromLocal8Bit(value);
        return result == about::KeyValueResult::Read;
    } catch (...) {
        KeyVal.clear();
        return false;
    }
}

void frmAbout::StartSysInfo()
{
    // The registry is read now, on request (the export file as well as the Win32 registry),
    // and whatever fails in it, by code or exception, leaves the tool unavailable.
    bool started = false;
    try {
        started = about::StartSysInfo(*registry_, *files_, *starter_);
    } catch (...) {
        started = false;
    }
    if (started)
        return;
    // What made it so, when there is something a user could tell the administrator.
    QString text = QString::fromLatin1(about::kSysInfoUnavailableMessage);
    try {
        if (const std::string reason = registry_->unavailableReason(); !reason.empty())
            text += QLatin1Char('\n') + QString::fromLocal8Bit(reason) + QLatin1Char('.');
    } catch (...) {
    }
    toolkit::msgBox(this, text);
}

void frmAbout::cmdOK_Click()
{
    toolkit::LoadedWindows::unload(this);
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::reject()
{
    toolkit::LoadedWindows::remove(this);
    QDialog::reject();
}
