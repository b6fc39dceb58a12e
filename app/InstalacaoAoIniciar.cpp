#include "app/InstalacaoAoIniciar.h"

#include "app/EstadoBanco.h"
#include "db/Instalacao.h"
#include "platform/ui/Windows.h"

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
} g_pendente;

void iniciaPendente()
{
    if (!g_pendente.pendente)
        return;
    g_pendente.pendente = false;
    Inicia(g_pendente.entregue, g_pendente.conexao);
}

} // namespace

void Inicia(const QString& entregue, const QString& conexao)
{
    g_pendente.pendente = false;
    Espera(); // one step at a time
    g_terminou = false;
    g_passo.t = std::thread([entregue, conexao] {
        try {
            // What the check found is told at the panel's start (TfrmMenu::AvisaBancoDanificado).
            estadobanco::RelataInstalacao(dbbuild::instalaBanco(entregue, conexao, true));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Selko: %s\n", e.what());
        }
        g_terminou = true;
    });
}

void IniciaAposJanela(const QString& entregue, const QString& conexao)
{
    g_pendente = {true, entregue, conexao};
    QTimer::singleShot(0, QCoreApplication::instance(), &iniciaPendente);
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
