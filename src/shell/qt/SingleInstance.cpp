#include "shell/qt/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "shell/Startup.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <functional>

namespace {

const char kAck = 'K';

// Holds an exclusive lock on a file for its lifetime.
class FileLock {
 public:
  explicit FileLock(const QString& path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) break;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

TSingleInstance::TSingleInstance(QString serverPath, QObject* parent)
    : QObject(parent), serverPath_(std::move(serverPath)) {}

TSingleInstance::~TSingleInstance() { Stop(); }

QString TSingleInstance::DefaultServerPath(const std::string& programFolder) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  QDir().mkpath(dir);
  size_t h = std::hash<std::string>{}(programFolder);
  return dir + QString("/PELVORO9-%1-%2").arg(::getuid()).arg(static_cast<qulonglong>(h), 16, 16, QChar('0'));
}

TSingleInstance::Result TSingleInstance::Start(const QByteArray& path, int ackTimeoutMs) {
  std::unique_ptr<FileLock> lock = std::make_unique<FileLock>(serverPath_ + ".lock");
  QLocalSocket probe;
  probe.connectToServer(serverPath_);
  if (probe.waitForConnected(3000)) {
    lock.reset();  // the check is over: another copy runs
    probe.write(QByteArray::fromStdString(EncodeHandOver(path.toStdString())));
    probe.waitForBytesWritten(5000);
    // Wait until the running copy has handled the path (it answers one byte).
    while (probe.bytesAvailable() == 0 && probe.state() == QLocalSocket::ConnectedState) {
      if (!probe.waitForReadyRead(ackTimeoutMs)) break;
    }
    probe.disconnectFromServer();
    return Result::HandedOver;
  }
  // Nobody answers: whatever socket file is there was left by a copy that ended.
  QLocalServer::removeServer(serverPath_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(serverPath_)) {
    delete server_;
    server_ = nullptr;
    return Result::Failed;
  }
  connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
  return Result::Primary;
}

void TSingleInstance::OnNewConnection() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    connect(s, &QLocalSocket::readyRead, this, [this, s] { OnReadyRead(s); });
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    if (s->bytesAvailable() > 0) OnReadyRead(s);
  }
}

void TSingleInstance::OnReadyRead(QLocalSocket* s) {
  QByteArray buf = s->property("pv9buf").toByteArray() + s->readAll();
  std::string path;
  size_t used = 0;
  switch (DecodeHandOver(std::string_view(buf.constData(), static_cast<size_t>(buf.size())), path, used)) {
    case THandOverState::NeedMore:
      s->setProperty("pv9buf", buf);
      return;
    case THandOverState::Bad:
      s->abort();  // not one of ours
      return;
    case THandOverState::Complete:
      break;
  }
  s->setProperty("pv9buf", QByteArray());
  const QByteArray p = QByteArray::fromStdString(path);
  if (handler_) {
    Deliver(s, p);
  } else {
    queue_.push_back({s, p});
  }
}

void TSingleInstance::Deliver(QLocalSocket* s, const QByteArray& path) {
  QPointer<QLocalSocket> guard(s);
  handler_(path);
  if (guard && guard->state() == QLocalSocket::ConnectedState) {
    guard->write(&kAck, 1);
    guard->flush();
  }
}

void TSingleInstance::SetHandler(std::function<void(const QByteArray&)> handler) {
  handler_ = std::move(handler);
  if (!handler_) return;
  std::vector<Pending> waiting;
  waiting.swap(queue_);
  for (const Pending& p : waiting) Deliver(p.socket, p.path);
}

void TSingleInstance::Stop() {
  if (server_) {
    server_->close();  // removes the socket file
    delete server_;
    server_ = nullptr;
  }
}
