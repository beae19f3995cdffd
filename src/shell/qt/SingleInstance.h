#pragma once
// The single-instance rule on a local socket: a copy that runs listens on a socket named
// after "PELVORO9"; a later start connects, hands over its path (or only asks the running
// copy to come to the front), waits until the running copy has handled it, and ends.
//
// Looking for a running copy and becoming the running copy is one step, made atomic by an
// exclusive lock on a lock file beside the socket: of two starts at the same moment exactly
// one becomes the running copy and the other hands over to it. A socket left behind by a
// copy that crashed refuses connections; it is then removed and listened on anew.
//
// The socket is a plain local stream socket watched by the event loop (no network library is
// loaded for it: the program starts without one).
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include <map>
#include <memory>

class QSocketNotifier;

class TSingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Result {
    Primary,     // this start is the running copy now and listens
    HandedOver,  // another copy runs; the path went to it (this start should end)
    Failed,      // neither: the socket could not be made (run as an independent copy)
  };

  // `serverPath`: the full path of the socket; the lock file is serverPath + ".lock".
  explicit TSingleInstance(QString serverPath, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // The socket path of the program: "PELVORO9" in the user's runtime folder, made distinct
  // per program folder so that separate installations (and tests) do not meet.
  static QString DefaultServerPath(const std::string& programFolder);

  // `path`: the file to hand over (empty: none). Its bytes go over unchanged and whole.
  // `ackTimeoutMs`: how long a handing-over start waits for the running copy to finish.
  Result Start(const QByteArray& path, int ackTimeoutMs = 120000);

  // The running copy's handler for each hand-over: the path bytes (empty when none). Until
  // a handler is set, hand-overs wait in a queue (the window may not exist yet).
  void SetHandler(std::function<void(const QByteArray& path)> handler);

  // Stops listening and removes the socket.
  void Stop();

 private:
  struct Client;
  void OnNewConnection();
  void OnReadyRead(int id);
  void Drop(int id);
  void Deliver(int id, const QByteArray& path);

  QString serverPath_;
  int listenFd_ = -1;
  QSocketNotifier* listenNotifier_ = nullptr;
  std::function<void(const QByteArray&)> handler_;
  // The connected starts by a number of their own (a closed one's number is never reused).
  std::map<int, std::unique_ptr<Client>> clients_;
  int nextClient_ = 0;
  struct Pending {
    int client;
    QByteArray path;
  };
  std::vector<Pending> queue_;
};
