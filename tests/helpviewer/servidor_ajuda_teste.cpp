// Serves the test help site on 127.0.0.1 until it is stopped; prints the
// port on the first line. Used by the screenshot script.

#include "ServidorHttpTeste.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ServidorHttpTeste servidor;
    servidor.defineSiteAjuda();
    if (!servidor.inicia(argc > 1 ? quint16(atoi(argv[1])) : 0)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%u\n", unsigned(servidor.porta()));
    std::fflush(stdout);
    QObject::connect(&servidor, &ServidorHttpTeste::pedidoRecebido, [&servidor](const QByteArray& alvo) {
        std::fprintf(stderr, "%s %s\n", servidor.pedidos().last().metodo.constData(), alvo.constData());
    });
    return app.exec();
}
