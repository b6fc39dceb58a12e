/*
 * Lets only one Selko process work per user's settings folder. The first copy listens on a named
 * channel. A later copy warns the user and calls through that channel so the running copy comes
 * forward. A panel that meets the file already held marks this copy as ended and queues the quit.
 */
#include "app/SegundaCopia.h"

#include "platform/db/Database.h"
#include "platform/os/Instance.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStandardPaths>
#include <QTimer>

namespace segundacopia {

namespace {
bool g_jaAberto = false;

void AvisaOutraCopia(QWidget* janela)
{
    ui::aviso(QStringLiteral("O Selko já está aberto neste computador. Use a janela do Selko que já está aberta."), janela);
    os::callRunningCopy(NomeCanal());
}
} // namespace

QString NomeCanal()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The channel name comes from the first 12 hex characters of the SHA-1 of the settings folder
    // path. Copies sharing that folder therefore meet on the same channel.
    return QStringLiteral("Selko-")
        + QString::fromLatin1(QCryptographicHash::hash(pasta.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

bool PrimeiraCopia(std::function<void()> vemParaFrente)
{
    // Listening fails when another copy already holds the channel.
    if (os::listenForLaterCopies(NomeCanal(), std::move(vemParaFrente)))
        return true;
    AvisaOutraCopia(nullptr);
    return false;
}

bool ArquivoEmUsoNesteComputador(const QString& conexao, const db::Error& e)
{
    // isc_already_opened: "Database already opened with engine instance,
    // incompatible with current".
    constexpr intptr_t kAlreadyOpened = 335545107;
    // Only an embedded, non-blank connection counts as a file on this computer.
    return !conexao.trimmed().isEmpty() && db::ConnectionString::parse(conexao).isEmbedded() && e.hasCode(kAlreadyOpened);
}

void EncerraPorOutraCopia(QWidget* janela)
{
    g_jaAberto = true;
    AvisaOutraCopia(janela);
    // The quit is queued, so it takes effect once control returns to the event loop.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

bool JaAberto()
{
    return g_jaAberto;
}

} // namespace segundacopia
