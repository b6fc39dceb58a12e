// The exchange-list foods: writes the delivered rows of REFERENCIAS_ITENS,
// LISTAS and LISTAS_ITENS (run by hand when the choice of foods changes; the
// files are kept in db/data), or the document "taco_versao2.pdf" beside the
// program (at every build).
//
//     selko-itens <db/data> --csv <folder>
//     selko-itens <db/data> --pdf <taco_versao2.pdf>

#include "ItensTroca.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[2] != QLatin1String("--csv") && args[2] != QLatin1String("--pdf"))) {
        std::fprintf(stderr, "uso: selko-itens <db/data> --csv <pasta> | --pdf <arquivo>\n");
        return 2;
    }
    try {
        const QDir dados(args[1]);
        const QList<itens::Item> lista = itens::DerivaItens(
            itens::CarregaTaco(dados.filePath(QStringLiteral("taco.csv")), dados.filePath(QStringLiteral("household_measures.csv"))));
        if (args[2] == QLatin1String("--csv"))
            itens::EscreveCsv(lista, args[3]);
        else
            itens::EscrevePdf(lista, args[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "selko-itens: %s\n", e.what());
        return 1;
    }
    return 0;
}
