// selko-figurasexames: draws the reference pictures of the 64 built-in
// exams (EXA_REF__ of the delivered EXAMES rows) from the program's own
// table of references. Run by the build before the database builder:
//
//   selko-figurasexames --output build/db/exames
//
// writes EXAME_01.png ... EXAME_64.png; a picture whose bytes did not change
// is left alone, so the database is built again only when a picture did.

#include "consultation/exames/FiguraReferenciaExame.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Drawing needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int i = int(args.indexOf(QStringLiteral("--output")));
    if (i < 0 || i + 1 >= args.size()) {
        std::fprintf(stderr, "usage: selko-figurasexames --output <folder>\n");
        return 2;
    }
    const QDir saida(args[i + 1]);
    if (!QDir().mkpath(saida.path())) {
        std::fprintf(stderr, "selko-figurasexames: cannot create %s\n", qPrintable(saida.path()));
        return 1;
    }
    const exames::LimiteInsulina insulina = exames::LimiteInsulinaTabelas();
    int escritas = 0;
    for (const exames::ExameEmbutido& e : exames::ExamesEmbutidos()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!exames::DesenhaReferenciaExame(e, insulina).save(&buffer, "PNG")) {
            std::fprintf(stderr, "selko-figurasexames: cannot encode the picture of exam %d\n", e.codigo);
            return 1;
        }
        QFile f(saida.filePath(QStringLiteral("EXAME_%1.png").arg(e.codigo, 2, 10, QLatin1Char('0'))));
        if (f.open(QIODevice::ReadOnly) && f.readAll() == png)
            continue;
        f.close();
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(png) != png.size()) {
            std::fprintf(stderr, "selko-figurasexames: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
        ++escritas;
    }
    std::printf("selko-figurasexames: %d of %d pictures written to %s\n", escritas,
                int(exames::ExamesEmbutidos().size()), qPrintable(saida.path()));
    return 0;
}
