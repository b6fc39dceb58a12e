#include "platform/ui/Errors.h"

#include "platform/db/Database.h"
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

QString errorText(const std::exception& e)
{
    // db::Error and settings::Error carry their text in UTF-8; so does every
    // exception of the program's libraries.
    const QString text = QString::fromUtf8(e.what());
    // The server says "deadlock - update conflicts with concurrent update":
    // the clinician reads first what it means, the text stays for support.
    if (const auto* dbError = dynamic_cast<const db::Error*>(&e); dbError && dbError->kind() == db::ErrorKind::InUse)
        return text.isEmpty() ? registroEmUso() : registroEmUso() + QStringLiteral("\n\n") + text;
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
    : QApplication(argc, argv)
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
