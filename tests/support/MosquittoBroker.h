#pragma once
// A real mosquitto broker for one test, on a free loopback port, with a config
// file written into the test's own folder (persistence on, so a stop and a
// start keep the sessions). TLS, when asked, with a CA and a server certificate
// for 127.0.0.1 made by openssl. Stopped when the object goes.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvane {

class MosquittoBroker {
public:
    // `folder` holds the config, the persistence file, the log and the certificates.
    explicit MosquittoBroker(QString folder, bool tls = false) : m_folder(std::move(folder)), m_tls(tls)
    {
        m_port = freePort();
        if (m_tls)
            m_tlsPort = freePort();
    }
    ~MosquittoBroker() { kill(); }
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    static QString program()
    {
        return QStandardPaths::findExecutable(
            QStringLiteral("mosquitto"),
            {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/bin")});
    }

    int port() const { return m_port; }
    int tlsPort() const { return m_tlsPort; }
    QString caFile() const { return m_folder + QStringLiteral("/ca.crt"); }
    // The sessions as the broker last saved them (persistence file), empty before the first save.
    QByteArray savedSessions() const
    {
        QFile file(m_folder + QStringLiteral("/mosquitto.db"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString log() const
    {
        QFile file(m_folder + QStringLiteral("/mosquitto.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Starts the broker and waits until it takes connections; the reason when it cannot.
    QString start()
    {
        if (program().isEmpty())
            return QStringLiteral(
                "mosquitto is not installed (apt install mosquitto): the MQTT tests need it");
        if (m_tls && !QFile::exists(caFile())) {
            const QString made = makeCertificates();
            if (!made.isEmpty())
                return made;
        }
        writeConfig();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program(), {QStringLiteral("-c"), m_folder + QStringLiteral("/mosquitto.conf")});
        if (!m_process.waitForStarted(5000))
            return QStringLiteral("cannot start %1: %2").arg(program(), m_process.errorString());
        // Polled: the broker says nothing when its listeners are up.
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (accepts(m_port) && (!m_tls || accepts(m_tlsPort)))
                return {};
            if (m_process.state() != QProcess::Running)
                break;
            QThread::msleep(20);
        }
        return QStringLiteral("mosquitto did not take connections on 127.0.0.1:%1: %2%3")
            .arg(m_port)
            .arg(QString::fromLocal8Bit(m_process.readAll()), log());
    }

    // A clean stop: the broker saves its sessions.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            kill();
    }

    // kill -9: what was not saved yet is gone.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    static bool accepts(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    void writeConfig()
    {
        QFile conf(m_folder + QStringLiteral("/mosquitto.conf"));
        conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QString text = QStringLiteral("per_listener_settings false\n"
                                      "allow_anonymous true\n"
                                      "persistence true\n"
                                      "persistence_location %1/\n"
                                      "autosave_interval 1\n"
                                      "max_queued_messages 0\n"
                                      "log_dest file %1/mosquitto.log\n"
                                      "log_type error\nlog_type warning\nlog_type notice\n"
                                      "listener %2 127.0.0.1\n")
                           .arg(m_folder)
                           .arg(m_port);
        // Started as root the broker would become the mosquitto user, which
        // cannot write in the test's folder.
        if (::geteuid() == 0)
            text += QStringLiteral("user root\n");
        if (m_tls)
            text += QStringLiteral("listener %1 127.0.0.1\ncafile %2/ca.crt\ncertfile %2/server.crt\n"
                                   "keyfile %2/server.key\n")
                        .arg(m_tlsPort)
                        .arg(m_folder);
        conf.write(text.toUtf8());
    }

    QString makeCertificates()
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            return QStringLiteral("openssl is not installed: the TLS test needs it");
        QFile ext(m_folder + QStringLiteral("/server.ext"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        ext.close();
        const QList<QStringList> steps = {
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Quorvane test CA",
             "-keyout", "ca.key", "-out", "ca.crt"},
            {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
             "-out", "server.csr"},
            {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
             "-days", "2", "-extfile", "server.ext", "-out", "server.crt"},
        };
        for (const QStringList &step : steps) {
            QProcess p;
            p.setWorkingDirectory(m_folder);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(openssl, step);
            if (!p.waitForFinished(60000) || p.exitCode() != 0)
                return QStringLiteral("openssl %1 failed: %2")
                    .arg(step.join(u' '), QString::fromLocal8Bit(p.readAll()));
        }
        return {};
    }

    QString m_folder;
    bool m_tls;
    int m_port = 0;
    int m_tlsPort = 0;
    QProcess m_process;
};

} // namespace quorvane
