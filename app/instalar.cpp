// The installation step of a workstation: when no connection string is set
// yet, records the given database file (a plain path: embedded access on
// this computer) as "CaminhoBD". An existing setting is left as it is.
//
//   selko-instalar <path of DADOS.FDB>

#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: selko-instalar <caminho do DADOS.FDB>\n");
        return 2;
    }
    const QString chave = QStringLiteral("SOFTWARE\\Selko\\Selko10");
    try {
        const QString atual = settings::readString(chave, QStringLiteral("CaminhoBD"));
        if (!atual.trimmed().isEmpty())
            return 0;
        const QString caminho = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
        settings::writeString(chave, true, QStringLiteral("CaminhoBD"), caminho);
        std::printf("Conexão configurada: %s\n", caminho.toLocal8Bit().constData());
    } catch (const settings::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
