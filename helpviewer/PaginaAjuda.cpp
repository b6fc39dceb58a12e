#include "PaginaAjuda.h"

#include <QDesktopServices>
#include <QMetaObject>
#include <QWebEngineNewWindowRequest>

namespace {

bool enderecoWeb(const QUrl& url)
{
    const QString esquema = url.scheme().toLower();
    return esquema == "http" || esquema == "https";
}

} // namespace

PaginaAjuda::PaginaAjuda(QWebEngineProfile* perfil, QObject* parent)
    : QWebEnginePage(perfil, parent)
    , m_abreFora([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    connect(this, &QWebEnginePage::newWindowRequested, this, &PaginaAjuda::novaJanelaSolicitada);
}

bool PaginaAjuda::noSite(const QUrl& url) const
{
    return enderecoWeb(url) && url.host().compare(m_site.host(), Qt::CaseInsensitive) == 0;
}

void PaginaAjuda::abreFora(const QUrl& url)
{
    if (m_abreFora)
        m_abreFora(url);
}

bool PaginaAjuda::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Only what the user follows by hand leaves: redirects and the page's own
    // frames load as the site sends them.
    if (isMainFrame && type == NavigationTypeLinkClicked && enderecoWeb(url) && !noSite(url)) {
        abreFora(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void PaginaAjuda::novaJanelaSolicitada(QWebEngineNewWindowRequest& pedido)
{
    // The viewer has one window: a page of the help site asked for in a new
    // window opens in this one, another site in the desktop's browser. A
    // window the page opens by itself, without the user's click, is dropped.
    const QUrl url = pedido.requestedUrl();
    if (!pedido.isUserInitiated())
        return;
    if (noSite(url))
        QMetaObject::invokeMethod(this, [this, url] { load(url); }, Qt::QueuedConnection);
    else if (enderecoWeb(url))
        abreFora(url);
}
