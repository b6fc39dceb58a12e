// The helper program of the crash tests: does one piece of database or
// backup work and, at the point the test chose, says so on its output
// ("PONTO <name>") and waits there to be killed with SIGKILL. Acknowledged
// commits are printed as "CONFIRMADO <code>" after the commit returned.
//
//   auxiliar_falhas transacao <connection> [rows]
//   auxiliar_falhas commits <connection> <first code>
//   auxiliar_falhas backup <database file> <archive> <connection>
//   auxiliar_falhas restaura <archive> <database file> <extraindo|verificando|substituindo|depois|durante>
//   auxiliar_falhas painel <connection>   (the control panel connected: "PONTO painel")
//
// The administrator's password of a server is the installation setting of
// the test process that starts it (the same private settings folder).

#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/ui/Windows.h"
#include "platform/db/Database.h"
#include "platform/settings/Settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void diz(const QString& linha)
{
    std::printf("%s\n", linha.toUtf8().constData());
    std::fflush(stdout);
}

[[noreturn]] void esperaSerMorto(const QString& ponto)
{
    diz(QStringLiteral("PONTO ") + ponto);
    for (;;)
        ::pause();
}

db::ConnectOptions opcoes(const QString& conexao)
{
    db::ConnectOptions o;
    if (!db::ConnectionString::parse(conexao).isEmbedded())
        o.password = settings::databasePassword();
    return o;
}

// Rows beyond the first 50 carry a long note: enough of them fill pages
// that the engine writes to the file before the commit that never comes.
int transacao(const QString& conexao, int linhas)
{
    db::Database banco;
    banco.open(conexao, opcoes(conexao));
    db::Transaction tr(banco);
    for (int i = 0; i < linhas; ++i)
        db::Query::execute(tr, QStringLiteral("INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_OBS_C) "
                                              "VALUES (:C, 'SEM CONFIRMAR', :OBS)"),
                           {{QStringLiteral("C"), 9000 + i},
                            {QStringLiteral("OBS"), i < 50 ? QVariant() : QVariant(QString(2000, QLatin1Char('X')))}});
    esperaSerMorto(QStringLiteral("transacao"));
}

int commits(const QString& conexao, int primeiro)
{
    db::Database banco;
    banco.open(conexao, opcoes(conexao));
    db::Transaction tr(banco);
    for (int codigo = primeiro;; ++codigo) {
        db::Query::execute(tr, QStringLiteral("INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_OBS_C) "
                                              "VALUES (:C, 'CONFIRMADO', :OBS)"),
                           {{QStringLiteral("C"), codigo}, {QStringLiteral("OBS"), QString(2000, QLatin1Char('X'))}});
        tr.commit();
        diz(QStringLiteral("CONFIRMADO %1").arg(codigo));
    }
}

int backup(const QString& banco, const QString& destino, const QString& conexao)
{
    copiaseguranca::CriaBackup(banco, destino, conexao, 0, [](qint64 posicao, qint64) {
        if (posicao > 0)
            esperaSerMorto(QStringLiteral("copiando"));
    });
    diz(QStringLiteral("CONCLUIDO"));
    return 0;
}

int restaura(const QString& arquivo, const QString& banco, const QString& ponto)
{
    const arquivobackup::Entrada entrada = copiaseguranca::EntradaRestauravel(arquivo, QFileInfo(banco).fileName());
    auto etapa = [&](copiaseguranca::Etapa e) {
        const char* nome = e == copiaseguranca::Etapa::Extraindo     ? "extraindo"
                           : e == copiaseguranca::Etapa::Verificando ? "verificando"
                                                                     : "substituindo";
        if (ponto == QLatin1String(nome))
            esperaSerMorto(ponto);
        // Killed while the engine validates the inflated file.
        if (ponto == QLatin1String("durante") && e == copiaseguranca::Etapa::Verificando)
            diz(QStringLiteral("PONTO durante"));
    };
    copiaseguranca::Restaura(arquivo, entrada, banco, copiaseguranca::EsperaPadraoMs, {}, etapa);
    if (ponto == QLatin1String("depois"))
        esperaSerMorto(ponto);
    diz(QStringLiteral("CONCLUIDO"));
    return 0;
}

// The program's control panel on `conexao`, as a user starts it, killed
// while it is open.
int painel(const QString& conexao)
{
    GravaValorChave(ChavePrograma, true, QStringLiteral("CaminhoBD"), conexao);
    TfrmMenu::TempoSplash = 0;
    TfrmMenu* menu = ui::createOnce(frmMenu);
    if (!menu->BancoDeDados.isConnected())
        return 1;
    esperaSerMorto(QStringLiteral("painel"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "painel") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        try {
            return painel(app.arguments().at(2));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "auxiliar_falhas: %s\n", e.what());
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if ((a.size() == 3 || a.size() == 4) && a[1] == QLatin1String("transacao"))
            return transacao(a[2], a.size() == 4 ? a[3].toInt() : 50);
        if (a.size() == 4 && a[1] == QLatin1String("commits"))
            return commits(a[2], a[3].toInt());
        if (a.size() == 5 && a[1] == QLatin1String("backup"))
            return backup(a[2], a[3], a[4]);
        if (a.size() == 5 && a[1] == QLatin1String("restaura"))
            return restaura(a[2], a[3], a[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "auxiliar_falhas: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "uso: auxiliar_falhas transacao|commits|backup|restaura ...\n");
    return 2;
}
