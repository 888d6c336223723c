// The X11 CLIPBOARD under a private Xvfb display: text xclip puts there reaches the program's
// clipboard reader, and what the program copies is read back by xclip. The windows of this
// process are offscreen, so the test runs itself again as a child on the X11 platform.
#include "editors/midi/clipboard_events.h"
#include "editors/midi/ui/system_clipboard.h"
#include "tests/support/tool_run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tv::test {
namespace {

// Set only in the child's environment. Both tests look at it in opposite ways: the parent test
// skips when it is set, so the child cannot start a further child, and the child test skips when
// it is not.
constexpr const char* kChild = "TONVALE_X11_CLIPBOARD_CHILD";

// Runs the event loop until done() holds or five seconds passed.
template <typename Done> bool Await(Done done) {
    // The condition is tested before the clock, so one that already holds returns without
    // sleeping. Events are processed between tests because Qt's clipboard and process states only
    // move on while the loop runs.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000) return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

TEST(PianoRollClipboardX11, XclipAndTheProgramShareTheClipboard) {
    if (std::getenv(kChild)) GTEST_SKIP() << "the child's own run";
    if (!HaveTool("xclip") || !HaveTool("Xvfb")) GTEST_SKIP() << "xclip or Xvfb is not installed";
    // The process id spreads parallel runs over displays 300 to 799: pid 12345 gives 345, so
    // display ":645".
    const QString display = QString(":%1").arg(300 + getpid() % 500);
    QProcess xvfb;
    xvfb.start("Xvfb", {display, "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForStarted());
    // mid(1) drops the colon, so ":645" becomes /tmp/.X11-unix/X645. A started process is not yet
    // a listening server; the socket shows that clients can connect.
    const QString socket = "/tmp/.X11-unix/X" + display.mid(1);
    ASSERT_TRUE(Await([&] { return QFile::exists(socket); }));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert(kChild, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The link target is the running test binary itself, and the filter leaves only the child's
    // test in that run.
    child.start(QFile::symLinkTarget("/proc/self/exe"),
                {"--gtest_filter=PianoRollClipboardX11Child.*"});
    const bool finished = child.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    xvfb.kill();
    xvfb.waitForFinished();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped test also exits with 0, so the exit code alone would not show that the round trip
    // ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(PianoRollClipboardX11Child, RoundTrip) {
    if (!std::getenv(kChild)) GTEST_SKIP() << "runs as the child of PianoRollClipboardX11";
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 3;
    static char name[] = "x11_clipboard", flag[] = "-platform", platform[] = "xcb";
    static char* argv[] = {name, flag, platform, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");

    const std::string in = "Tonvale:Evnts=1|PPQN=96|0,144,60,100,96|";
    QProcess put;
    // xclip reads its input to the end before it offers the text, hence the closed write channel
    // below. With -quiet it stays in the foreground, so put remains the process that kill() ends.
    put.start("xclip", {"-selection", "clipboard", "-quiet", "-loops", "1", "-i"});
    ASSERT_TRUE(put.waitForStarted());
    put.write(in.c_str());
    put.closeWriteChannel();
    std::string got;
    EXPECT_TRUE(Await([&] { return (got = SystemClipboard().GetText()) == in; })) << got;
    const ClipboardEvents parsed = ParseClipboardText(got, 480);
    ASSERT_EQ(parsed.Events.size(), 1u);
    EXPECT_EQ(parsed.Events[0].Note, 60);
    put.kill();
    put.waitForFinished();

    const std::string out = "Tonvale:Evnts=1|PPQN=480|960,176,7,100,0|";
    SystemClipboard().SetText(out);
    QProcess read;
    read.start("xclip", {"-selection", "clipboard", "-o"});
    // This process owns the selection and must answer xclip's request from its own event loop; a
    // blocking waitForFinished() would leave xclip waiting.
    ASSERT_TRUE(Await([&] { return read.state() == QProcess::NotRunning; }));
    EXPECT_EQ(read.readAllStandardOutput().toStdString(), out);
}

} // namespace
} // namespace tv::test
