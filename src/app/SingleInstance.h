#pragma once
// One IDE per user: two running programs would share last.xml, and the one closed last
// would drop the other's session. The first start serves a local socket; a later start
// hands the project named on its command line (or nothing) to it and ends. The socket is
// the system's own (a Unix domain socket watched by the event loop): the program needs no
// network library, whose loading every start paid for.
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;
class TForm1;

// Where the instance's socket and lock file live, without extension: ZIDE_INSTANCE when
// it is set (the tests' own instances), otherwise a name of the user's own in the
// runtime folder.
QString DefaultInstanceName();

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Outcome {
        First,      // this is the running instance now, serving later starts
        HandedOver, // the running instance took the project
        NoAnswer,   // another instance holds the lock but did not answer in time
    };

    // Becomes the running instance, or hands project (an absolute path; empty for none)
    // to the running one. Of two starts at once exactly one becomes the first: the lock
    // decides, and the kernel lets it go when its holder ends, also by a crash.
    Outcome Start(const QString& project, int patienceMs = 10000);

    const QString& Name() const { return InstanceName; }

signals:
    // A later start's project, an absolute path; empty when it named none.
    void Handed(const QString& project);

private:
    struct Client;
    bool TryLock();
    bool HandOver(const QString& project, int patienceMs);
    void Serve();
    void Accept();
    // Answers every whole message the client has sent; false when it is to be let go.
    bool Receive(Client& client);
    void Drop(Client* client);

    QString InstanceName;
    int LockFd = -1;
    int ListenFd = -1;
    QSocketNotifier* Listening = nullptr;
    std::vector<std::unique_ptr<Client>> Clients;
};

// Connects the instance to the main window: a handed project is opened as a start
// project (after the session is restored), and the window comes to the front.
void ReceiveHandedProjects(SingleInstance& instance, TForm1& form);
void OpenHandedProject(TForm1& form, const QString& project);
