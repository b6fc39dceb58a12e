#include "app/InstalacaoAoIniciar.h"

#include "app/EstadoBanco.h"
#include "db/Instalacao.h"
#include "platform/db/Database.h"
#include "platform/ui/Windows.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>

namespace instalacaoaoiniciar {

namespace {

// The step's thread, waited for at the latest when the process ends.
struct Passo {
    std::thread t;
    ~Passo()
    {
        if (t.joinable())
            t.join();
    }
} g_passo;
std::atomic<bool> g_terminou{true};

// A step asked for that the event loop has not started yet.
struct Pendente {
    bool pendente = false;
    QString entregue;
    QString conexao;
    bool copiaEntregue = true;
} g_pendente;

void iniciaPendente()
{
    if (!g_pendente.pendente)
        return;
    g_pendente.pendente = false;
    Inicia(g_pendente.entregue, g_pendente.conexao, g_pendente.copiaEntregue);
}

} // namespace

void Inicia(const QString& entregue, const QString& conexao, bool copiaEntregue)
{
    g_pendente.pendente = false;
    Espera(); // one step at a time
    g_terminou = false;
    g_passo.t = std::thread([entregue, conexao, copiaEntregue] {
        try {
            // The full check only when it is owed (after a session that did
            // not end cleanly, a check that did not conclude, a damaged file):
            // otherwise the start does not wait for it.
            const bool verifica = estadobanco::VerificacaoDevida(conexao);
            if (verifica)
                estadobanco::VerificacaoIniciada(conexao);
            // What the check found is told at the panel's start (TfrmMenu::AvisaBancoDanificado).
            estadobanco::RelataInstalacao(dbbuild::instalaBanco(entregue, conexao, copiaEntregue, verifica));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Selko: %s\n", e.what());
        }
        g_terminou = true;
    });
}

void IniciaAposJanela(const QString& entregue, const QString& conexao, bool copiaEntregue)
{
    g_pendente = {true, entregue, conexao, copiaEntregue};
    QTimer::singleShot(0, QCoreApplication::instance(), &iniciaPendente);
}

QString BancoDaPartida(const QString& caminhoBD, const QString& padrao, bool& copiaEntregue)
{
    const QString c = caminhoBD.trimmed();
    copiaEntregue = true;
    if (c.isEmpty() || !db::ConnectionString::parse(c).isEmbedded()
        || QFileInfo(c).absoluteFilePath() == QFileInfo(padrao).absoluteFilePath())
        return padrao;
    copiaEntregue = false;
    return c;
}

void Espera()
{
    iniciaPendente();
    if (!g_passo.t.joinable())
        return;
    std::unique_ptr<ui::WaitCursor> ampulheta;
    if (!g_terminou && qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        ampulheta = std::make_unique<ui::WaitCursor>();
    g_passo.t.join();
}

} // namespace instalacaoaoiniciar
