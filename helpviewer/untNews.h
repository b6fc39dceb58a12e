#pragma once
// "Ajuda On-Line": the one window of supportview. It shows the online-help
// page in an embedded browser, with "Encerrar Contato" below it, and keeps
// its position in supportview.INI.

#include "ArmazenamentoJanela.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QFrame;
class QPushButton;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;
class PaginaAjuda;

class TfrmNews : public QWidget {
    Q_OBJECT
public:
    // Where a download goes: the user's choice given the suggested path, or
    // an empty text to refuse it.
    using EscolheDestino = std::function<QString(const QString& sugerido)>;
    using AbreNavegador = std::function<bool(const QUrl&)>;

    // `arquivoIni` holds the window's position and the help address; by
    // default supportview.INI in the user's configuration folder.
    explicit TfrmNews(QWidget* parent = nullptr);
    explicit TfrmNews(const QString& arquivoIni, QWidget* parent = nullptr);
    ~TfrmNews() override;

    QUrl endereco() const { return m_endereco; }
    PaginaAjuda* pagina() const { return m_pagina; }

    // The desktop's browser, for links that leave the help site.
    void setAbreNavegador(AbreNavegador abre);
    // The question asked before a download is saved.
    void setEscolheDestino(EscolheDestino escolhe) { m_escolheDestino = std::move(escolhe); }

    QWebEngineView* WebBrowser1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* btnSair = nullptr;
    ArmazenamentoJanela FormStorage1;

public slots:
    void btnSairClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void montaTela();
    void FormCreate();
    void FormShow();
    void FormClose(QCloseEvent* event);
    void FormDestroy();
    void centraliza();
    void downloadSolicitado(QWebEngineDownloadRequest* download);
    QString perguntaDestino(const QString& sugerido);

    QWebEngineProfile* m_perfil = nullptr;
    PaginaAjuda* m_pagina = nullptr;
    QUrl m_endereco;
    EscolheDestino m_escolheDestino;
    bool m_mostrada = false;
};

// The application's main and only window while it exists.
extern TfrmNews* frmNews;
