#pragma once
// The mail settings of the installation: the SMTP relay, the mail account
// and the support mailbox. They live in the user's configuration folder
// (Selko/instalacao.ini, group "Email"); nothing here has a built-in value
// except the submission port. The file holds the account's password, so it
// is kept readable and writable by its owner alone (0600). The password is
// never logged or shown.

#include <QString>
#include <QStringList>

class QSettings;

namespace mail {

struct MailSettings {
    QString host;            // "Servidor": the SMTP submission relay
    int port = 587;          // "Porta"
    QString account;         // "Conta": the account's address (From, MAIL FROM)
    QString user;            // "Usuario": login name; empty means the account's address
    QString password;        // "Senha"
    QString supportMailbox;  // "Suporte": recipient of support messages
    QString caFile;          // "ArquivoCA": optional certificate file that replaces the
                             // system's store for this relay (a relay with its own CA)
    int connectTimeout = 20; // "TempoConexao": seconds to reach the relay

    // The name given to AUTH LOGIN.
    QString loginName() const { return user.trimmed().isEmpty() ? account.trimmed() : user.trimmed(); }
    // Portuguese names of the settings that a send needs and that are
    // missing: "servidor", "conta", "senha"; empty when complete.
    QStringList missing() const;
    bool isComplete() const { return missing().isEmpty(); }
    // The one message shown before any attempt when sending is not set up:
    // what is missing and where it is set (the installation's file, group
    // [Email]); empty when a message can be sent. With `support`, the
    // support mailbox is needed too.
    QString notSetUpMessage(bool support = false) const;

    // The installation's file (created by save when absent).
    static QString filePath();
    // Reads the installation's file; a setting that is absent keeps its
    // default. A file others can read is made private (0600) on the way.
    static MailSettings load();
    static MailSettings load(QSettings& store);
    // Writes every setting to the installation's file, which is created
    // 0600 before the password goes in. False when the file cannot be written.
    bool save() const;
    bool save(const QString& iniPath) const;
    void save(QSettings& store) const;
    static MailSettings load(const QString& iniPath);
};

} // namespace mail
