#pragma once
// The page of the help viewer. It stays on the help site: a link the user
// follows to another site, or a new window the user asks for on another
// site, goes to the desktop's web browser instead.

#include <QUrl>
#include <QWebEnginePage>
#include <functional>

class QWebEngineNewWindowRequest;

class PaginaAjuda : public QWebEnginePage {
    Q_OBJECT
public:
    // Hands an address to the desktop's browser; returns false when none
    // could take it.
    using AbreFora = std::function<bool(const QUrl&)>;

    PaginaAjuda(QWebEngineProfile* perfil, QObject* parent = nullptr);

    // The help site: every address on its host is "inside".
    void setSite(const QUrl& site) { m_site = site; }
    QUrl site() const { return m_site; }
    bool noSite(const QUrl& url) const;

    void setAbreFora(AbreFora abre) { m_abreFora = std::move(abre); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void novaJanelaSolicitada(QWebEngineNewWindowRequest& pedido);
    void abreFora(const QUrl& url);

    QUrl m_site;
    AbreFora m_abreFora;
};
