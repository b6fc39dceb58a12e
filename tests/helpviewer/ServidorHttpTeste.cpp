/*
 * Serves fixed responses from a path-keyed table to HTTP clients on the loopback interface, and
 * keeps a list of every request it parses. novaConexao wires each accepted socket to leDados.
 * leDados gathers that socket's bytes in m_buffers until the headers and the declared body have
 * arrived. It then records the request, answers with a page from m_paginas or a 404, and closes
 * the connection. pedidoRecebido is emitted after the answer is written and the request is stored,
 * so a listener already finds it at the end of pedidos(). Pages are looked up on each request, so
 * they can be defined before or after inicia.
 */
#include "ServidorHttpTeste.h"

#include <QTcpSocket>

ServidorHttpTeste::ServidorHttpTeste(QObject* parent)
    : QObject(parent)
{
    connect(&m_servidor, &QTcpServer::newConnection, this, &ServidorHttpTeste::novaConexao);
}

ServidorHttpTeste::~ServidorHttpTeste()
{
    // The open connections go first, while the buffers they use still exist.
    m_servidor.close();
    const QList<QTcpSocket*> conexoes = m_servidor.findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : conexoes) {
        // Accepted sockets are children of the QTcpServer, which is how findChildren finds the
        // ones still open. Cutting their connections to this first keeps the disconnected handler
        // from touching m_buffers while the socket is being deleted.
        socket->disconnect(this);
        delete socket;
    }
}

bool ServidorHttpTeste::inicia(quint16 porta)
{
    // With port 0 the system picks a free port, and porta() reports the one actually bound.
    return m_servidor.listen(QHostAddress::LocalHost, porta);
}

void ServidorHttpTeste::para()
{
    m_servidor.close();
}

QUrl ServidorHttpTeste::url(const QString& caminho) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta()).arg(caminho));
}

int ServidorHttpTeste::contaPedidos(const QByteArray& caminho) const
{
    int n = 0;
    // Compares the whole target, query included, so "/msn.php?a=1" is not counted under
    // "/msn.php".
    for (const PedidoHttp& p : m_pedidos)
        n += p.alvo == caminho;
    return n;
}

quint16 ServidorHttpTeste::portaLivre()
{
    QTcpServer s;
    // Port 0 makes the system choose a free port. Closing right away releases it, so connections
    // to it are refused.
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

void ServidorHttpTeste::novaConexao()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket* socket = m_servidor.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { leDados(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The socket emitted this signal itself, so it is freed with deleteLater rather than
            // deleted here. Its buffer entry goes first.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ServidorHttpTeste::leDados(QTcpSocket* socket)
{
    // operator[] creates an empty buffer the first time a socket sends data.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // The headers end at the first blank line. Until it arrives, the bytes wait in the buffer for
    // the next readyRead.
    const int fim = buffer.indexOf("\r\n\r\n");
    if (fim < 0)
        return;

    // Splitting on '\n' and trimming each line later also drops the '\r' of CRLF line ends.
    const QList<QByteArray> linhas = buffer.left(fim).split('\n');
    PedidoHttp pedido;
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    pedido.metodo = primeira.value(0);
    pedido.alvo = primeira.value(1);
    qsizetype tamanhoCorpo = 0;
    for (int i = 1; i < linhas.size(); ++i) {
        const QByteArray l = linhas[i].trimmed();
        pedido.cabecalhos << l;
        if (l.toLower().startsWith("content-length:"))
            tamanhoCorpo = l.mid(15).trimmed().toLongLong();
    }
    // The body is still incomplete. For example, with fim = 100 and a 12-byte body, the request is
    // whole only when the buffer holds 116 bytes.
    if (buffer.size() < fim + 4 + tamanhoCorpo)
        return;
    pedido.corpo = buffer.mid(fim + 4, tamanhoCorpo);
    // The buffer is emptied so the next read on this socket starts a new request.
    buffer.clear();
    m_pedidos << pedido;

    const QByteArray caminho = pedido.alvo.split('?').value(0);
    QByteArray resposta;
    auto it = m_paginas.constFind(caminho);
    // Any target with a query string gets the 404, even when its path is defined.
    if (it == m_paginas.constEnd() || pedido.alvo.contains('?')) {
        const QByteArray corpo = "<html><body>Nada aqui.</body></html>";
        resposta = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
    } else {
        // The page's own header lines follow the fixed ones, and the blank line comes only after
        // them.
        resposta = "HTTP/1.1 200 OK\r\nContent-Type: " + it->tipo + "\r\nContent-Length: "
            + QByteArray::number(it->corpo.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n";
        for (const QByteArray& c : it->cabecalhos)
            resposta += c + "\r\n";
        resposta += "\r\n" + it->corpo;
    }
    socket->write(resposta);
    // Together with "Connection: close", this leaves exactly one request per connection.
    socket->disconnectFromHost();
    emit pedidoRecebido(pedido.alvo);
}

void ServidorHttpTeste::defineSiteAjuda()
{
    // The link ids dentro, fora, janela, janeladentro and baixar are what the tests click on.
    define("/msn.php", {"text/html; charset=utf-8", QByteArrayLiteral(R"(<!DOCTYPE html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Ajuda On-Line Selko</title>
<style>
 body { font-family: sans-serif; margin: 24px 32px; color: #223; }
 h1 { color: #1c5d99; font-size: 22px; margin-bottom: 4px; }
 .sub { color: #667; margin-top: 0; }
 .caixa { border: 1px solid #c9d6e3; background: #f3f7fb; padding: 10px 16px; border-radius: 6px; }
 a { color: #1c5d99; }
 li { margin: 4px 0; }
</style></head>
<body>
<h1>Ajuda On-Line</h1>
<p class="sub">Atendimento aos usuários do Selko</p>
<div class="caixa">
<p>Bem-vindo(a)! Aqui você encontra respostas para as dúvidas mais comuns sobre o cadastro de pacientes,
as consultas, os planos alimentares e os inquéritos.</p>
<ul>
 <li><a id="dentro" href="/outra.php">Perguntas frequentes</a></li>
 <li><a id="fora" href="http://www.exemplo.com.br/noticias">Notícias sobre nutrição</a></li>
 <li><a id="janela" href="http://www.exemplo.com.br/janela" target="_blank">Tabela TACO (nova janela)</a></li>
 <li><a id="janeladentro" href="/outra.php" target="_blank">Perguntas frequentes (nova janela)</a></li>
 <li><a id="baixar" href="/manual.txt">Guia rápido (arquivo de texto)</a></li>
</ul>
</div>
<p>Para encerrar o atendimento, clique em <b>Encerrar Contato</b>.</p>
</body></html>
)")});
    define("/outra.php", {"text/html; charset=utf-8",
                          QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Perguntas frequentes</title></head>"
                                            "<body><h1>Perguntas frequentes</h1></body></html>")});
    // The attachment disposition makes a browser treat the reply as a download named manual.txt
    // instead of displaying it.
    define("/manual.txt", {"text/plain; charset=utf-8", QByteArrayLiteral("Guia rapido do Selko\n"),
                           {QByteArrayLiteral("Content-Disposition: attachment; filename=\"manual.txt\"")}});
}
