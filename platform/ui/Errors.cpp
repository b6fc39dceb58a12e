#include "platform/ui/Errors.h"

#include "platform/db/Database.h"
#include "platform/db/Reconnect.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace ui {

QString registroEmUso()
{
    return QStringLiteral("Este registro está sendo alterado em outra estação de trabalho. Tente novamente em instantes.");
}

QString registroAlteradoEmOutraEstacao()
{
    return QStringLiteral("Impossível gravar: enquanto a conexão com o servidor esteve perdida, este registro foi "
                          "alterado (ou excluído) em outra estação de trabalho. Nada foi gravado e o que foi digitado "
                          "continua na janela. Cancele a alteração e abra o registro novamente para ver o que está "
                          "gravado.");
}

namespace {
// The lead of the error box of a server that stopped answering.
QString servidorInacessivel()
{
    return QStringLiteral("O servidor do banco de dados não está acessível: a conexão com ele foi perdida. "
                          "O que foi digitado continua na janela. Verifique se o servidor está ligado e a rede "
                          "funcionando e tente novamente: o programa volta a se conectar assim que o servidor responder.");
}

// The server's codes (iberror.h) of a character its character set cannot
// hold and of a text longer than its column.
constexpr intptr_t kTransliterationFailed = 335544565; // isc_transliteration_failed
constexpr intptr_t kStringTruncation = 335544914;      // isc_string_truncation

// What the clinician reads first of an error whose cause the program can
// tell; empty when the library's own text is all there is to say.
QString leadFor(const std::exception& e, const QString& text)
{
    // The server says "deadlock - update conflicts with concurrent update".
    const auto* dbError = dynamic_cast<const db::Error*>(&e);
    if (dbError && dbError->kind() == db::ErrorKind::InUse)
        return registroEmUso();
    if (dbError && dbError->kind() == db::ErrorKind::Changed)
        return registroAlteradoEmOutraEstacao();
    if (dbError && db::isConnectionLost(*dbError))
        return servidorInacessivel();
    // The operating system's word for a full disk, whoever passes it on
    // (the server writing the file, a backup, a report).
    if (text.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("disk full"), Qt::CaseInsensitive))
        return QStringLiteral("Impossível gravar: o disco está cheio. Libere espaço no disco e tente novamente.");
    if (!dbError)
        return QString();
    if (dbError->hasCode(kTransliterationFailed))
        return QStringLiteral("Impossível gravar: um texto contém um caractere que o banco de dados não aceita "
                              "(fora do conjunto de caracteres Windows-1252). Corrija o texto e tente novamente.");
    if (dbError->hasCode(kStringTruncation))
        return QStringLiteral("Impossível gravar: um texto é mais longo do que o banco de dados aceita. Encurte o "
                              "texto e tente novamente.");
    if (dbError->kind() == db::ErrorKind::Connection && text == QLatin1String("No database file was given."))
        return QStringLiteral("O caminho do banco de dados (\"CaminhoBD\") não foi informado. Informe-o e abra o "
                              "programa novamente.");
    if (text == QLatin1String("The database is not connected."))
        return QStringLiteral("O programa não está conectado ao banco de dados: a conexão não pôde ser aberta. "
                              "Confira a \"Localização do Banco de Dados:\" nas configurações (\"CaminhoBD\") e "
                              "abra o programa novamente.");
    return QString();
}

} // namespace

QString errorText(const std::exception& e)
{
    // db::Error and settings::Error carry their text in UTF-8; so does every
    // exception of the program's libraries.
    const QString text = QString::fromUtf8(e.what());
    // The clinician reads first what it means; the text stays for support.
    if (const QString lead = leadFor(e, text); !lead.isEmpty())
        return text.isEmpty() ? lead : lead + QStringLiteral("\n\n") + text;
    return text.isEmpty() ? QStringLiteral("Erro desconhecido.") : text;
}

QString errorText(std::exception_ptr e)
{
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return errorText(ex);
    } catch (...) {
    }
    return QStringLiteral("Erro desconhecido.");
}

void showErrorBox(const QString& text)
{
    MessageRequest r;
    r.family = MessageFamily::ErrorBox;
    r.caption = caption::Erro;
    r.text = text;
    r.icon = MessageIcon::Error;
    r.buttons = {MessageButton::Ok};
    showMessage(r);
}

void showCurrentException()
{
    static int depth = 0;
    const QString text = errorText(std::current_exception());
    if (depth > 0) {
        // An error while the error box itself was being shown: do not loop.
        std::fprintf(stderr, "Selko: %s\n", text.toLocal8Bit().constData());
        return;
    }
    ++depth;
    try {
        showErrorBox(text);
    } catch (...) {
        std::fprintf(stderr, "Selko: %s\n", text.toLocal8Bit().constData());
    }
    --depth;
}

Application::Application(int& argc, char** argv)
    // The desktop's look is turned off before the application object is
    // made, the only moment Qt reads that choice.
    : QApplication((ignoreDesktopLook(), argc), argv)
{
    applyDesignLook(*this);
    setProcessFormats();
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        return true;
    }
}

} // namespace ui
