// The installation step of a workstation (Selko runs the same step at every
// start, db/Instalacao.h; this tool serves a file on a Firebird server):
//
//   selko-instalar [--entregue <delivered DADOS.FDB>] <DADOS.FDB or host:path>
//   selko-instalar --help | --version      (the usage text or the version)
//
// - When no connection string is set yet and the database is a plain path,
//   records that file (embedded access on this computer) as "CaminhoBD". An
//   existing setting is left as it is.
// - With --entregue, brings the database up to the delivered file of this
//   build (db/Upgrade.h): longer text columns, delivered reference rows whose
//   key it lacks. What each table delivered is kept in the installation
//   settings, so that the next start looks only at what a new build changed.
//
// - First checks a database file on this computer with the engine's full
//   validation (in a process of its own, bounded in time; nothing is
//   concluded while someone has the file open). What it or the update finds
//   damaged in the file is kept in the installation settings
//   (app/EstadoBanco.h): Selko tells the user at its start and points to a
//   restore. A damaged file is not updated.
//
// Exit codes: 0 done; 1 the settings could not be written; 2 wrong use;
// 3 the database could not be brought up to date (Selko still starts; the
// message says why, and the next start tries again).

#include "app/EstadoBanco.h"
#include "app/LinhaDeComando.h"
#include "db/Instalacao.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char* const uso =
    "Uso: selko-instalar [--entregue <DADOS.FDB entregue>] <DADOS.FDB ou servidor:caminho>\n"
    "       selko-instalar --help | --version\n"
    "\n"
    "O passo de instalação do Selko numa estação: registra o arquivo como\n"
    "\"CaminhoBD\" quando ainda não há conexão, verifica um arquivo deste\n"
    "computador e, com --entregue, atualiza o banco até o arquivo entregue\n"
    "desta versão (o mesmo passo que o Selko faz a cada início; serve a um\n"
    "arquivo num servidor Firebird).\n"
    "\n"
    "  --entregue <arquivo>  o DADOS.FDB entregue com o programa\n"
    "  --help                mostra este texto e termina\n"
    "  --version             mostra a versão e termina\n"
    "\n"
    "Saída: 0 feito; 1 configurações não gravadas; 2 uso errado;\n"
    "3 o banco não pôde ser atualizado (veja man selko-instalar).\n";

} // namespace

int main(int argc, char** argv)
{
    if (linhacomando::RespondeAjudaOuVersao(argc, argv, "selko-instalar", uso))
        return 0;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString entregue;
    if (args.size() == 3 && args.at(0) == QLatin1String("--entregue")) {
        entregue = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "uso: selko-instalar [--entregue <DADOS.FDB entregue>] <caminho do DADOS.FDB>\n");
        return 2;
    }
    const dbbuild::ResultadoInstalacao r = dbbuild::instalaBanco(entregue, args.at(0), false);
    estadobanco::RelataInstalacao(r);
    return static_cast<int>(r.resultado);
}
