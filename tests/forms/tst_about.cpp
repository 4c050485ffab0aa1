// The About box offscreen: its texts, its keys and the System Information button.
#include "about/frmAbout.h"
#include "about/sysinfo/registry_file.h"
#include "about/sysinfo/sysinfo_launcher.h"
#include "order/frmMain.h"
#include "sysinfo_fakes.h"
#include "toolkit/loaded_windows.h"
#include "window_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

using testing_support::MessageBoxAnswerer;
using testing_support::RecordingMessages;

namespace {

// Drives the About dialog through real clicks and key presses and checks what the user sees, what
// the starter was asked to run and how many windows stay loaded. Before each test a new dialog is
// built over a fake registry, file system and program starter; the dialog owns them, and the
// fixture keeps plain pointers to script and inspect them. Most System Information tests fill the
// registry, install a program, show the dialog, press the button and then read the start attempts
// and the message boxes. The last two tests open the box from the main window's Help menu instead,
// so a queued callback has to act inside the modal loop.
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

using sysinfo_fakes::FakeFiles;
using sysinfo_fakes::RecordingRegistry;
using sysinfo_fakes::RecordingStarter;

// A section of the export text that holds one string value.
std::string section(std::string_view key, const std::string& name, const std::string& text)
{
    // The text goes in unescaped, so a caller doubles each backslash as the export format wants:
    // C:\\Tools in the text is read back as C:\Tools.
    return "[HKEY_LOCAL_MACHINE\\" + std::string(key) + "]\n\"" + name + "\"=\"" + text + "\"\n";
}

// The contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            // Undoes the sRGB gamma for one channel in 0 to 1; dark values lie on a straight line,
            // the rest on a power curve.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A theme's palette: its window face and the text on it.
QPalette themePalette(const QColor& face, const QColor& text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a _data table. A slot ending in _data only fills the table for its namesake.
class tst_About : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::setUpTestApplication(); }
    void init();
    void cleanup();

    void showsTitleVersionAndFocusOnOK();
    void enterEscAndCloseBoxUnload_data();
    void enterEscAndCloseBoxUnload();
    void sysInfoStartsTheToolFromTheFirstLocation();
    void sysInfoUnavailableKeepsTheDialogOpen();
    void sysInfoReadsTheRegistryFileWhenPressed();
    void sysInfoUnavailableWhenTheRegistryFileIsNoFile();
    void sysInfoUnavailableWhenTheRegistryThrows();
    void sysInfoUnavailableSaysWhoCouldHaveWrittenTheFile();
    void getKeyValueReadsAsText();
    void textsReadableOnTheThemesFace_data();
    void textsReadableOnTheThemesFace();
    void helpAboutIsModalOverTheMainWindow();
    void stockRunsOutWhileTheAboutBoxIsOpen();

private:
    QPushButton* button(const char* name)
    {
        return dialog_->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void showDialog()
    {
        // The dialog counts as a loaded window from here on. open() returns at once, where exec()
        // would block the test, and key tests need the window active before they ask for the focus
        // widget.
        dialog_->load();
        dialog_->open();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    }

    // The dialog again, over another registry.
    void remakeDialog(std::unique_ptr<about::Registry> other)
    {
        // Replaces the dialog that init() made, together with its fakes. Call it before
        // installProgram(), which writes to the current fakes: programs installed earlier would
        // vanish with the old dialog.
        auto f = std::make_unique<FakeFiles>();
        auto s = std::make_unique<RecordingStarter>();
        files_ = f.get();
        starter_ = s.get();
        // The other registry is not the recording one, so setSections() cannot be used after this.
        registry_ = nullptr;
        dialog_ = std::make_unique<frmAbout>(nullptr, std::move(other), std::move(f), std::move(s));
    }

    // A program file that exists and starts.
    void installProgram(const std::string& path)
    {
        // Both sets are needed: the first makes the file be found, the second lets its start
        // succeed.
        files_->files.insert(path);
        starter_->programs.insert(path);
    }

    // These three point into objects that dialog_ owns, and are valid only as long as that dialog
    // lives.
    RecordingRegistry* registry_ = nullptr;
    FakeFiles* files_ = nullptr;
    RecordingStarter* starter_ = nullptr;
    std::unique_ptr<frmAbout> dialog_;
};

void tst_About::init()
{
    auto r = std::make_unique<RecordingRegistry>();
    auto f = std::make_unique<FakeFiles>();
    auto s = std::make_unique<RecordingStarter>();
    // The addresses are taken before the moves below, which leave r, f and s null.
    registry_ = r.get();
    files_ = f.get();
    starter_ = s.get();
    dialog_ = std::make_unique<frmAbout>(nullptr, std::move(r), std::move(f), std::move(s));
}

void tst_About::cleanup()
{
    // Runs after a failed test too. The dialog goes first, so that one left open by an early
    // return does not also fail the two checks below.
    dialog_.reset();
    QCOMPARE(toolkit::LoadedWindows::count(), 0);
    QVERIFY(testing_support::noVisibleTopLevels());
}

void tst_About::showsTitleVersionAndFocusOnOK()
{
    showDialog();
    QCOMPARE(dialog_->objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("About Vivevavizadivivi"));
    QCOMPARE(dialog_->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
        QStringLiteral("Version 1.0.0"));
    QCOMPARE(dialog_->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
        QStringLiteral("Vivevavizadivivi automated vilkotti sales manager"));
    QVERIFY(!dialog_->findChild<QLabel*>(QStringLiteral("lblDisclaimer"))->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), button("cmdOK"));
    QVERIFY(button("cmdOK")->isDefault());
    QCOMPARE(button("cmdSysInfo")->text(), QStringLiteral("&System Info..."));
    const QPixmap picture = dialog_->findChild<QLabel*>(QStringLiteral("picIcon"))->pixmap();
    QCOMPARE(picture.size(), QSize(50, 50));

    dialog_->reject();
}

void tst_About::enterEscAndCloseBoxUnload_data()
{
    // Holds either a Qt key code or one of two small markers, 0 for close() and 1 for a click on
    // OK. The key codes used here are far larger, so the markers cannot be mistaken for keys.
    QTest::addColumn<int>("how");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("OK clicked") << 1;
    QTest::newRow("close box") << 0;
}

void tst_About::enterEscAndCloseBoxUnload()
{
    QFETCH(int, how);
    showDialog();
    QCOMPARE(toolkit::LoadedWindows::count(), 1);
    if (how == 0)
        dialog_->close();
    else if (how == 1)
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(how));
    // The test still owns the object, so it can be asked after unloading: closing hides and
    // unloads the dialog but does not delete it.
    QVERIFY(dialog_->isHidden());
    QCOMPARE(toolkit::LoadedWindows::count(), 0);
    QVERIFY(starter_->attempts.empty());
}

void tst_About::sysInfoStartsTheToolFromTheFirstLocation()
{
    // No MSINFO folder is given, so the full program path under this first key must be enough. The
    // raw string holds doubled backslashes, and the attempt below has single ones.
    registry_->setSections(section(about::kSysInfoPathKey, "PATH", R"(C:\\Tools\\msinfo32.exe)"));
    installProgram("C:\\Tools\\msinfo32.exe");
    showDialog();
    RecordingMessages messages;
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    QTRY_COMPARE(starter_->attempts, std::vector<std::string> {"C:\\Tools\\msinfo32.exe"});
    QVERIFY(messages.seen.isEmpty());
    QVERIFY(dialog_->isVisible());
    dialog_->reject();
}

void tst_About::sysInfoUnavailableKeepsTheDialogOpen()
{
    // The folder is named but holds no program file; then the start itself fails.
    registry_->setSections(section(about::kSysInfoFolderKey, "MSINFO", R"(C:\\Tools)"));
    showDialog();
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, kUnavailable);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Vilkotti Automation"));
    // The missing file is noticed before any start, so nothing is attempted.
    QVERIFY(starter_->attempts.empty());

    // The registry named only the folder; the dialog adds the program's name to it, in capitals.
    installProgram("C:\\Tools\\MSINFO32.EXE");
    // The starter still records the attempt but reports failure, so this press leaves one attempt
    // and a second message.
    starter_->failing = true;
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[1].text, kUnavailable);
    QCOMPARE(starter_->attempts, std::vector<std::string> {"C:\\Tools\\MSINFO32.EXE"});
    QVERIFY(dialog_->isVisible());
    QCOMPARE(toolkit::LoadedWindows::count(), 1);
    dialog_->reject();
}

void tst_About::sysInfoReadsTheRegistryFileWhenPressed()
{
    // The box opens before the file exists; each press reads it as it is then.
    QTemporaryDir scratch;
    // Only the path is made here; the file appears with the first writeRegistry().
    const QString file = scratch.filePath(QStringLiteral("registry.reg"));
    remakeDialog(std::make_unique<about::RegistryFile>(
        file.toStdString(), about::FileTrust::ownFolder(scratch.path().toStdString())));
    installProgram("/opt/tools/one");
    installProgram("/opt/tools/two");
    showDialog();
    // The file is flushed and closed as the lambda returns, so the press that follows reads the
    // whole text. Truncate makes the second text replace the first.
    const auto writeRegistry = [&](const char* program) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\") + about::kSysInfoPathKey.data()
            + "]\n\"PATH\"=\"" + program + "\"\n");
    };
    MessageBoxAnswerer answerer;
    writeRegistry("/opt/tools/one");
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    // Waits for the first start before the file is rewritten, so the first press cannot see the
    // second text.
    QTRY_COMPARE(starter_->attempts, std::vector<std::string> {"/opt/tools/one"});
    writeRegistry("/opt/tools/two");
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    // The extra brackets keep the comma inside the braces from splitting the macro's arguments.
    QTRY_COMPARE(
        starter_->attempts, (std::vector<std::string> {"/opt/tools/one", "/opt/tools/two"}));
    QVERIFY(answerer.seen.isEmpty());
    dialog_->reject();
}

void tst_About::sysInfoUnavailableWhenTheRegistryFileIsNoFile()
{
    // A folder at the registry path aborted the whole program.
    QTemporaryDir scratch;
    // The folder itself is passed as the file. The expected message is the plain one, without the
    // second line that a file with too wide permissions gets.
    remakeDialog(std::make_unique<about::RegistryFile>(
        scratch.path().toStdString(), about::FileTrust::ownFolder(scratch.path().toStdString())));
    showDialog();
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, kUnavailable);
    QVERIFY(starter_->attempts.empty());
    dialog_->reject();
}

void tst_About::sysInfoUnavailableSaysWhoCouldHaveWrittenTheFile()
{
#ifdef Q_OS_WIN
    QSKIP("Windows reads its registry, with its own access lists");
#else
    // A file that every user may write names a program every user, root included, would start.
    QTemporaryDir scratch;
    // Other users may enter and read the folder but not write to it, which leaves the file's own
    // mode as the only reason to refuse.
    QVERIFY(QFile::setPermissions(scratch.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther));
    const QString file = scratch.filePath(QStringLiteral("registry.reg"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\") + about::kSysInfoPathKey.data()
        + "]\n\"PATH\"=\"/opt/tools/planted\"\n");
    // Puts the text on disk before the permissions change and the dialog reads it.
    out.close();
    // Qt keeps one hex digit each for owner, current user, group and others, with 4 for read and 2
    // for write. 0x6666 thus gives read and write to all of them, which is mode 0666 in the
    // message.
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
    remakeDialog(std::make_unique<about::RegistryFile>(
        file.toStdString(), about::FileTrust::ownFolder(scratch.path().toStdString())));
    // The program exists and would start, so the empty list of attempts below shows that the file
    // was refused, not that the program was missing.
    installProgram("/opt/tools/planted");
    showDialog();
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text,
        kUnavailable + QLatin1Char('\n') + file
            + QStringLiteral(" can be written by every user (mode 0666)."));
    QVERIFY(starter_->attempts.empty());
    dialog_->reject();
#endif
}

void tst_About::sysInfoUnavailableWhenTheRegistryThrows()
{
    // The exception has to be caught on both paths tried here, the button and a direct
    // GetKeyValue(), and turned into an ordinary failure.
    remakeDialog(std::make_unique<sysinfo_fakes::ThrowingRegistry>());
    showDialog();
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, kUnavailable);
    // Starts non-empty so that the comparison below shows a failed read clears the value.
    QString value = QStringLiteral("old");
    QVERIFY(!dialog_->GetKeyValue(
        about::kHkeyLocalMachine, QStringLiteral("Some\\Key"), QStringLiteral("Name"), value));
    QCOMPARE(value, QString());
    dialog_->reject();
}

void tst_About::getKeyValueReadsAsText()
{
    // The registry's texts are in the system's code page, as the Windows calls give them.
    registry_->setSections(
        section("Some\\Key", "Name", QStringLiteral("Ääkköset").toLocal8Bit().toStdString()));
    QString value = QStringLiteral("old");
    QVERIFY(dialog_->GetKeyValue(
        about::kHkeyLocalMachine, QStringLiteral("Some\\Key"), QStringLiteral("Name"), value));
    QCOMPARE(value, QStringLiteral("Ääkköset"));
    // value still holds the text of the successful read, so this failure must clear it as well.
    QVERIFY(!dialog_->GetKeyValue(
        about::kHkeyLocalMachine, QStringLiteral("Some\\Key"), QStringLiteral("Missing"), value));
    QCOMPARE(value, QString());
}

void tst_About::textsReadableOnTheThemesFace_data()
{
    QTest::addColumn<QPalette>("theme");
    // True where the labels must be pure black. On the dark face of 53, 53, 53 black would reach a
    // contrast of only about 1.7, so those rows expect another colour.
    QTest::addColumn<bool>("black");
    QTest::newRow("classic light face") << themePalette(QColor(212, 208, 200), Qt::black) << true;
    QTest::newRow("light theme, grey text")
        << themePalette(QColor(246, 245, 244), QColor(46, 52, 54)) << true;
    QTest::newRow("dark theme") << themePalette(QColor(53, 53, 53), QColor(238, 238, 236)) << false;
    QTest::newRow("black high contrast") << themePalette(Qt::black, Qt::white) << false;
    QTest::newRow("blue high contrast") << themePalette(QColor(0, 0, 128), Qt::yellow) << false;
}

void tst_About::textsReadableOnTheThemesFace()
{
    // The labels the design paints black stay black on a light face, and take the theme's text
    // colour on a dark one; the separator's lit line does not glare there.
    QFETCH(QPalette, theme);
    QFETCH(bool, black);
    const QPalette before = QApplication::palette();
    // The palette belongs to the whole application, and a failing check returns early; the guard
    // puts it back for the tests that follow either way.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    // The first pass creates the dialog under the theme, the second creates it under the old
    // palette and switches while it is shown.
    for (const bool whileOpen : {false, true}) {
        QApplication::setPalette(whileOpen ? before : theme);
        // Called by hand because the framework runs it once per row, while each pass needs a new
        // dialog.
        init();
        showDialog();
        if (whileOpen)
            QApplication::setPalette(theme); // the desktop switches its theme
        // A palette change may reach the open dialog through events, so the colours are read only
        // once its face has changed.
        QTRY_COMPARE(dialog_->palette().color(QPalette::Window), theme.color(QPalette::Window));
        const QColor face = dialog_->palette().color(QPalette::Window);
        for (const char* name : {"lblTitle", "lblDescription", "lblDisclaimer", "lblVersion"}) {
            auto* label = testing_support::control<QLabel>(dialog_.get(), name);
            const QColor text = label->palette().color(QPalette::WindowText);
            // The version label is held only to the contrast limit, since it follows the theme's
            // text colour on light faces too.
            if (black && qstrcmp(name, "lblVersion") != 0)
                QCOMPARE(text, QColor(Qt::black));
            QVERIFY2(contrast(text, face) >= 4.5, name);
            // What is drawn, not only the palette: some of the text's pixels stand out.
            const QImage drawn = label->grab().toImage();
            // The bounds of the pixels that contrast enough with the face; a null rectangle means
            // that no readable text was drawn.
            const QRect ink = testing_support::inkBounds(
                drawn, drawn.rect(), [&](QRgb pixel) { return contrast(pixel, face) >= 4.5; });
            QVERIFY2(!ink.isNull(), name);
        }
        const auto lineColour = [&](const char* name) {
            return testing_support::control<QWidget>(dialog_.get(), name)
                ->palette()
                .color(QPalette::Window);
        };
        if (black) {
            QCOMPARE(lineColour("Line1_0"), QColor(Qt::white));
        } else {
            const QColor lit = lineColour("Line1_0");
            QVERIFY(contrast(lit, face) > 1.2); // the separator still shows
            QVERIFY(contrast(lit, face) < 3.0); // but is no bright bar
        }
        dialog_->reject();
        // Destroyed before the next pass changes the palette and builds its own dialog.
        dialog_.reset();
    }
}

void tst_About::helpAboutIsModalOverTheMainWindow()
{
    frmMain window;
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString seenTitle;
    QWidget* seenOwner = nullptr;
    bool seenModal = false;
    qsizetype loadedWhileOpen = 0;
    // trigger() below does not return until the modal box closes, so the checks are queued first
    // and run inside the box's event loop.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<frmAbout*>(QApplication::activeModalWidget()));
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        // Copied out now, because the box is closed by the time the comparisons run.
        seenTitle = about->windowTitle();
        seenOwner = about->parentWidget();
        seenModal = about->isModal();
        loadedWhileOpen = toolkit::LoadedWindows::count();
        // Ends the modal loop; without it trigger() would never return.
        QTest::keyClick(about, Qt::Key_Escape);
    });
    window.findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger();
    QCOMPARE(seenTitle, QStringLiteral("About Vivevavizadivivi"));
    QCOMPARE(seenOwner, &window);
    QVERIFY(seenModal);
    // The main window and the box. The dialog made by init() is never loaded here, so it does not
    // count.
    QCOMPARE(loadedWhileOpen, 2);
    QCOMPARE(toolkit::LoadedWindows::count(), 1);
    // The main window lives on this test's stack, and cleanup() expects no loaded windows.
    toolkit::LoadedWindows::unload(&window);
}

void tst_About::stockRunsOutWhileTheAboutBoxIsOpen()
{
    frmMain window;
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MessageBoxAnswerer answerer;
    QStringList hidden;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<frmAbout*>(QApplication::activeModalWidget()));
        auto* about = QApplication::activeModalWidget();
        // Records the deletion itself, which hiding or unloading the box would not show.
        connect(
            about, &QObject::destroyed, this, [&] { hidden.append(QStringLiteral("about gone")); });
        // The label's text is the counter that the timer counts down, so from 1 the next tick
        // reaches zero; the short interval makes that tick come while the box is still open.
        window.findChild<QLabel*>(QStringLiteral("LabelMilleSec"))->setText(QStringLiteral("1"));
        window.findChild<QTimer*>(QStringLiteral("millennium"))->setInterval(1);
    });
    // Returns only after the tick has shown its message and both windows are unloaded, so the
    // checks below need no waiting.
    window.findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(
        answerer.seen[0].text, QStringLiteral("You are out of vilkottis. Time to grow some more."));
    QCOMPARE(toolkit::LoadedWindows::count(), 0);
    QVERIFY(window.isHidden());
    QCOMPARE(hidden, QStringList {QStringLiteral("about gone")}); // destroyed by its handler
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
