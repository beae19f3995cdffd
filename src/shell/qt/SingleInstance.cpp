#include "shell/qt/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include "shell/Startup.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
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

// The socket address of `path`; false when the path does not fit in one.
bool Address(const QString& path, sockaddr_un& addr) {
  const QByteArray native = QFile::encodeName(path);
  if (native.isEmpty() || static_cast<size_t>(native.size()) >= sizeof(addr.sun_path)) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
  return true;
}

// Waits up to `ms` for `events` on `fd`; false on a timeout or an error.
bool WaitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, ms);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// Writes all of `bytes`, waiting up to `ms` for room each time; false if the other end went.
bool WriteAll(int fd, const char* bytes, size_t size, int ms) {
  while (size > 0) {
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      bytes += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, ms)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// One connected start: its socket, the event loop's watch on it and the bytes read so far.
struct TSingleInstance::Client {
  int fd = -1;
  QSocketNotifier* notifier = nullptr;
  QByteArray buf;
  ~Client() {
    delete notifier;
    if (fd >= 0) ::close(fd);
  }
};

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
  sockaddr_un addr{};
  if (!Address(serverPath_, addr)) return Result::Failed;
  {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe >= 0) {
      // A running copy that does not take the connection within this long is taken as none.
      timeval limit{3, 0};
      ::setsockopt(probe, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      int rc;
      do {
        rc = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
      } while (rc != 0 && errno == EINTR);
      if (rc == 0) {
        lock.reset();  // the check is over: another copy runs
        const std::string message = EncodeHandOver(path.toStdString());
        if (WriteAll(probe, message.data(), message.size(), 5000)) {
          // Wait until the running copy has handled the path (it answers one byte), or has
          // closed the connection.
          char ack = 0;
          while (WaitFor(probe, POLLIN, ackTimeoutMs)) {
            const ssize_t n = ::recv(probe, &ack, 1, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            break;
          }
        }
        ::close(probe);
        return Result::HandedOver;
      }
      ::close(probe);
    }
  }
  // Nobody answers: whatever socket file is there was left by a copy that ended.
  ::unlink(addr.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Result::Failed;
  // Only the user may connect: the socket is made where no one else can reach it while its
  // access is set, then moved to its name.
  const QString made = serverPath_ + QString(".%1.new").arg(::getpid());
  sockaddr_un madeAddr{};
  if (!Address(made, madeAddr)) {
    ::close(fd);
    return Result::Failed;
  }
  ::unlink(madeAddr.sun_path);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&madeAddr), sizeof madeAddr) == 0;
  if (!bound || ::chmod(madeAddr.sun_path, S_IRWXU) != 0 || ::listen(fd, 50) != 0 ||
      ::rename(madeAddr.sun_path, addr.sun_path) != 0) {
    ::unlink(madeAddr.sun_path);
    ::close(fd);
    return Result::Failed;
  }
  listenFd_ = fd;
  listenNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(listenNotifier_, &QSocketNotifier::activated, this, [this] { OnNewConnection(); });
  return Result::Primary;
}

void TSingleInstance::OnNewConnection() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none waiting (or none to be had now)
    }
    const int id = nextClient_++;
    auto client = std::make_unique<Client>();
    client->fd = fd;
    client->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(client->notifier, &QSocketNotifier::activated, this, [this, id] { OnReadyRead(id); });
    clients_[id] = std::move(client);
    OnReadyRead(id);
  }
}

void TSingleInstance::Drop(int id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  // Not inside its own notifier's signal: the notifier goes once that has returned.
  Client* c = it->second.release();
  clients_.erase(it);
  c->notifier->setEnabled(false);
  c->notifier->deleteLater();
  c->notifier = nullptr;
  delete c;
}

void TSingleInstance::OnReadyRead(int id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  Client& c = *it->second;
  bool closed = false;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      c.buf.append(chunk, static_cast<qsizetype>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      break;
    }
  }
  if (!c.buf.isEmpty()) {
    std::string path;
    size_t used = 0;
    switch (DecodeHandOver(std::string_view(c.buf.constData(), static_cast<size_t>(c.buf.size())), path, used)) {
      case THandOverState::NeedMore:
        break;
      case THandOverState::Bad:
        Drop(id);  // not one of ours
        return;
      case THandOverState::Complete: {
        c.buf.clear();
        const QByteArray p = QByteArray::fromStdString(path);
        if (handler_) {
          Deliver(id, p);
        } else {
          queue_.push_back({id, p});
        }
        break;
      }
    }
  }
  if (closed) Drop(id);
}

void TSingleInstance::Deliver(int id, const QByteArray& path) {
  handler_(path);
  // The start that handed over may have stopped waiting meanwhile.
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  const char ack = kAck;
  (void)WriteAll(it->second->fd, &ack, 1, 1000);
}

void TSingleInstance::SetHandler(std::function<void(const QByteArray&)> handler) {
  handler_ = std::move(handler);
  if (!handler_) return;
  std::vector<Pending> waiting;
  waiting.swap(queue_);
  for (const Pending& p : waiting) Deliver(p.client, p.path);
}

void TSingleInstance::Stop() {
  clients_.clear();  // closes them
  if (listenFd_ >= 0) {
    delete listenNotifier_;
    listenNotifier_ = nullptr;
    ::close(listenFd_);
    listenFd_ = -1;
    sockaddr_un addr{};
    if (Address(serverPath_, addr)) ::unlink(addr.sun_path);  // the socket file goes with it
  }
}
