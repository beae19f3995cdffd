// The single-instance rule: a second start hands its path to the running copy, which opens
// it; two starts at the same moment give one running copy; a socket left by a crash does not
// keep a new copy from running.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "docwindow/MDIChild.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"
#include "shell/qt/SingleInstance.h"
#include "support/TestEnv.h"

namespace {

QString SocketPath(const char* name) {
  return QString::fromStdString(pvtest::MakeTempDir(std::string("sock_") + name)) + "/PELVORO9";
}

// Runs `start` on its own thread while this thread serves the running copy's events.
TSingleInstance::Result StartElsewhere(const QString& path, const QByteArray& arg, int ackTimeoutMs = 10000) {
  std::atomic<bool> done{false};
  TSingleInstance::Result result = TSingleInstance::Result::Failed;
  std::unique_ptr<QThread> t(QThread::create([&] {
    TSingleInstance second(path);
    result = second.Start(arg, ackTimeoutMs);
    done = true;
  }));
  t->start();
  QElapsedTimer clock;
  clock.start();
  while (!done && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  t->wait();
  return result;
}

struct RecordingView : TMainForm::TView {
  std::vector<std::string> created;
  void DocumentWindowCreated(TMDIChild* child) override { created.push_back(child->Caption); }
  void DocumentWindowDestroying(TMDIChild*) override {}
  void BringToFront() override {}
  void ShowLoupe() override {}
  void HostCalculator() override {}
  void Refresh() override {}
  void OpenHelp(const std::string&) override {}
};

TEST(SingleInstance, SecondStartHandsItsPathToTheRunningCopyWhichOpensIt) {
  const QString path = SocketPath("handover");
  TSingleInstance first(path);
  ASSERT_EQ(first.Start(QByteArray()), TSingleInstance::Result::Primary);

  RecordingView view;
  TheMainForm().View = &view;
  std::vector<QByteArray> received;
  first.SetHandler([&](const QByteArray& p) {
    received.push_back(p);
    if (!p.isEmpty()) TheMainForm().WMCopyData(1, platform::FromFsPath(std::filesystem::path(p.toStdString())));
  });
  // A path far longer than 255 bytes arrives whole.
  const std::string longPath = "/tmp/" + std::string(280, 'x') + "/drawing.zu8";
  EXPECT_EQ(StartElsewhere(path, QByteArray::fromStdString(longPath)), TSingleInstance::Result::HandedOver);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].toStdString(), longPath);
  ASSERT_EQ(view.created.size(), 1u);  // the running copy opened it in a document window
  EXPECT_EQ(view.created[0], longPath);

  // A start without a file only brings the running copy to the front.
  EXPECT_EQ(StartElsewhere(path, QByteArray()), TSingleInstance::Result::HandedOver);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(received[1].isEmpty());
  EXPECT_EQ(view.created.size(), 1u);
  TheMainForm().View = nullptr;
  TheMainForm().ResetWindowState();
}

TEST(SingleInstance, HandOversWaitUntilTheWindowIsReady) {
  const QString path = SocketPath("queue");
  TSingleInstance first(path);
  ASSERT_EQ(first.Start(QByteArray()), TSingleInstance::Result::Primary);
  // No handler yet: the second start gives up waiting for the answer but its path is kept.
  EXPECT_EQ(StartElsewhere(path, "/a/b.zu8", 300), TSingleInstance::Result::HandedOver);
  std::vector<QByteArray> received;
  first.SetHandler([&](const QByteArray& p) { received.push_back(p); });
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], QByteArray("/a/b.zu8"));
}

TEST(SingleInstance, SocketLeftByACrashIsReplaced) {
  const QString path = SocketPath("stale");
  // A socket file nobody listens on, as a killed copy leaves it.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray native = path.toLocal8Bit();
  ASSERT_LT(static_cast<size_t>(native.size()), sizeof(addr.sun_path));
  std::memcpy(addr.sun_path, native.constData(), native.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(native.toStdString()));

  TSingleInstance copy(path);
  EXPECT_EQ(copy.Start(QByteArray()), TSingleInstance::Result::Primary);
  // And it really listens: a later start hands over to it.
  copy.SetHandler([](const QByteArray&) {});
  EXPECT_EQ(StartElsewhere(path, QByteArray()), TSingleInstance::Result::HandedOver);
}

TEST(SingleInstance, StartsAtTheSameMomentGiveOneRunningCopy) {
  const QString path = SocketPath("race");
  constexpr int kStarts = 6;
  std::vector<TSingleInstance::Result> results(kStarts, TSingleInstance::Result::Failed);
  std::atomic<int> ready{0}, finished{0};
  std::vector<std::unique_ptr<QThread>> threads;
  for (int i = 0; i < kStarts; ++i) {
    threads.emplace_back(QThread::create([&, i] {
      auto copy = std::make_unique<TSingleInstance>(path);
      ++ready;
      while (ready < kStarts) std::this_thread::yield();
      // Nobody serves the running copy's events here: the others wait only briefly.
      results[i] = copy->Start(QByteArray("/x.zu8"), 200);
      ++finished;
      // The running copy stays up until every start has decided.
      while (finished < kStarts) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }));
    threads.back()->start();
  }
  for (auto& t : threads) t->wait();
  int primaries = 0;
  for (auto r : results) primaries += r == TSingleInstance::Result::Primary;
  EXPECT_EQ(primaries, 1);
  for (auto r : results) EXPECT_NE(r, TSingleInstance::Result::Failed);
}

TEST(SingleInstance, BanMultiBootIsReadFromTheSettingsFile) {
  const std::string dir = pvtest::MakeTempDir("banmultiboot");
  const std::string ini = dir + "/PELVORO9.ini";
  EXPECT_FALSE(ReadBanMultiBoot(ini));  // no file
  platform::WriteFileAtomically(ini, "[CONFIG]\r\nBanMultiBoot=1\r\n");
  EXPECT_TRUE(ReadBanMultiBoot(ini));
  platform::WriteFileAtomically(ini, "[CONFIG]\r\nBanMultiBoot=0\r\n");
  EXPECT_FALSE(ReadBanMultiBoot(ini));
}

TEST(SingleInstance, ArgumentsAreMadeAbsoluteAndKeptWhole) {
  std::string longName(300, 'n');
  std::string a1 = "rel/" + longName + ".zu8";
  char prog[] = "pelvoro9";
  std::vector<char*> argv{prog, a1.data()};
  auto args = AbsoluteArguments(2, argv.data());
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0].front(), '/');
  EXPECT_NE(args[0].find(longName + ".zu8"), std::string::npos);
}

TEST(SingleInstance, HandOverMessagesAreReadPieceByPiece) {
  const std::string path = "/tmp/" + std::string(400, 'p') + ".zu8";
  const std::string m = EncodeHandOver(path);
  std::string got;
  size_t used = 0;
  struct Case {
    std::string bytes;
    THandOverState state;
  };
  std::string huge = "PV9H";
  huge += std::string("\xFF\xFF\xFF\x7F", 4);
  const Case cases[] = {
      {"", THandOverState::NeedMore},
      {"PV9", THandOverState::NeedMore},
      {m.substr(0, 8), THandOverState::NeedMore},
      {m.substr(0, m.size() - 1), THandOverState::NeedMore},
      {"GET / HTTP/1.0\r\n", THandOverState::Bad},
      {"XV9H", THandOverState::Bad},
      {huge, THandOverState::Bad},  // a length no path has: refused, not buffered
      {m + "trailing", THandOverState::Complete},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHandOver(c.bytes, got, used), c.state) << c.bytes.size();
  EXPECT_EQ(got, path);
  EXPECT_EQ(used, m.size());
}

TEST(SingleInstance, StickyNoteLines) {
  EXPECT_EQ(SplitNoteLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitNoteLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitNoteLines("").empty());
}

// The built program started twice with BanMultiBoot: the second start ends at once and the
// first keeps running.
TEST(SingleInstance, TheProgramStartedTwiceRunsOnce) {
  const QString exe = QString(PELVORO_DATA_DIR) + "/pelvoro9";
  if (!QFile::exists(exe)) GTEST_SKIP() << "the program is not built";
  const std::string home = pvtest::MakeTempDir("twice");
  platform::WriteFileAtomically(home + "/PELVORO9.ini", "[CONFIG]\r\nBanMultiBoot=1\r\n");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PELVORO9_HOME", QString::fromStdString(home));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  QProcess first, second;
  first.setProcessEnvironment(env);
  second.setProcessEnvironment(env);
  first.start(exe, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // Wait until the first copy listens (its socket appears).
  const QString sock = TSingleInstance::DefaultServerPath(platform::Utf8ToCp932(home));
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(sock) && clock.elapsed() < 30000) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(sock));
  second.start(exe, {});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  if (!first.waitForFinished(10000)) first.kill();
}

}  // namespace
