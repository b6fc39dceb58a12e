#pragma once
// A small HTTP server on 127.0.0.1 for the help viewer's tests: it serves a
// few fixed pages and records every request it receives.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

struct PedidoHttp {
    QByteArray metodo;
    QByteArray alvo;            // path and query as sent
    QList<QByteArray> cabecalhos;
    QByteArray corpo;
};

struct RespostaHttp {
    QByteArray tipo;            // Content-Type
    QByteArray corpo;
    QList<QByteArray> cabecalhos = {}; // extra header lines
};

class ServidorHttpTeste : public QObject {
    Q_OBJECT
public:
    explicit ServidorHttpTeste(QObject* parent = nullptr);
    ~ServidorHttpTeste() override;

    // Listens on 127.0.0.1, on the given port or any free one.
    bool inicia(quint16 porta = 0);
    void para();
    quint16 porta() const { return m_servidor.serverPort(); }
    QUrl url(const QString& caminho) const;

    void define(const QByteArray& caminho, RespostaHttp resposta) { m_paginas.insert(caminho, std::move(resposta)); }
    const QList<PedidoHttp>& pedidos() const { return m_pedidos; }
    int contaPedidos(const QByteArray& caminho) const;

    // The help site the tests browse: msn.php with links inside and outside
    // the site, a second page, and a file sent as a download.
    void defineSiteAjuda();

    // A port on 127.0.0.1 on which nothing listens.
    static quint16 portaLivre();

signals:
    void pedidoRecebido(const QByteArray& alvo);

private:
    void novaConexao();
    void leDados(QTcpSocket* socket);

    QTcpServer m_servidor;
    QHash<QByteArray, RespostaHttp> m_paginas;
    QList<PedidoHttp> m_pedidos;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
