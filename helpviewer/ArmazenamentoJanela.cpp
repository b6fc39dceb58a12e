#include "ArmazenamentoJanela.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

// A saved place is used only when this much of the window would still lie
// on one of the screens; otherwise it opens at its design position.
constexpr int kVisivelMinimo = 50;

bool leQuatroInteiros(const QString& texto, int (&v)[4])
{
    const QStringList partes = texto.split(',');
    if (partes.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = partes[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool cabeNumaTela(const QRect& r)
{
    for (const QScreen* tela : QGuiApplication::screens()) {
        const QRect parte = r.intersected(tela->availableGeometry());
        if (parte.width() >= std::min(kVisivelMinimo, r.width())
            && parte.height() >= std::min(kVisivelMinimo, r.height()))
            return true;
    }
    return false;
}

// The saved position is the frame's. A window placed before it is mapped
// gets the point on its client area, because the window manager's frame is
// not known yet; the frame would then stand its title bar higher than saved,
// more at every opening. Once the frame is known (moments after showing) it
// is put on the saved point. Without a window manager there is no frame.
class PosicaoMoldura : public QObject {
public:
    PosicaoMoldura(QWidget* janela, const QPoint& ponto) : QObject(janela), m_janela(janela), m_ponto(ponto)
    {
        m_relogio.start();
        janela->installEventFilter(this);
        if (QWindow* w = janela->windowHandle())
            w->installEventFilter(this);
        // The frame may become known without an event reaching the window.
        m_tempo.setInterval(25);
        QObject::connect(&m_tempo, &QTimer::timeout, this, [this] { confere(false); });
        m_tempo.start();
    }

    bool eventFilter(QObject*, QEvent* evento) override
    {
        const QEvent::Type t = evento->type();
        if (m_fim || (t != QEvent::Move && t != QEvent::Expose && t != QEvent::WindowActivate
                      && t != QEvent::Resize && t != QEvent::Hide))
            return false;
        confere(t == QEvent::Hide);
        return false;
    }

private:
    void confere(bool escondida)
    {
        if (m_fim)
            return;
        if (escondida || m_relogio.elapsed() > 10000) {
            termina();
            return;
        }
        const QRect moldura = m_janela->frameGeometry();
        if (!m_janela->isVisible() || moldura == m_janela->geometry())
            return;
        termina();
        if (moldura.topLeft() != m_ponto)
            m_janela->move(m_ponto);
    }

    void termina()
    {
        m_fim = true;
        m_tempo.stop();
        m_janela->removeEventFilter(this);
        if (QWindow* w = m_janela->windowHandle())
            w->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_janela;
    QPoint m_ponto;
    QElapsedTimer m_relogio;
    QTimer m_tempo;
    bool m_fim = false;
};

} // namespace

ArmazenamentoJanela::ArmazenamentoJanela(QString arquivo, QString secao)
    : m_arquivo(std::move(arquivo)), m_secao(std::move(secao))
{
}

bool ArmazenamentoJanela::leRetangulo(QRect& retangulo) const
{
    if (!QFileInfo::exists(m_arquivo))
        return false;
    QSettings ini(m_arquivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    ini.beginGroup(m_secao);
    int v[4];
    // Written by hand or by another program the value has no quotes, and the
    // INI reader hands back its comma-separated parts as a list.
    const QVariant valor = ini.value(QStringLiteral("NormPos"));
    const QString texto = valor.typeId() == QMetaType::QStringList ? valor.toStringList().join(',')
                                                                     : valor.toString();
    if (!leQuatroInteiros(texto, v))
        return false;
    if (v[2] <= v[0] || v[3] <= v[1])
        return false;
    retangulo = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    return true;
}

bool ArmazenamentoJanela::restaura(QWidget* janela) const
{
    QRect salvo;
    if (!leRetangulo(salvo))
        return false;
    // Only the position is taken over: the window keeps its own size
    // whatever the file says.
    const QRect alvo(salvo.topLeft(), janela->frameGeometry().size());
    if (!cabeNumaTela(alvo))
        return false;
    janela->move(alvo.topLeft());
    if (janela->frameGeometry() == janela->geometry())
        new PosicaoMoldura(janela, alvo.topLeft());
    return true;
}

Qt::WindowStates ArmazenamentoJanela::estadoSalvo() const
{
    if (!QFileInfo::exists(m_arquivo))
        return Qt::WindowNoState;
    QSettings ini(m_arquivo, QSettings::IniFormat);
    ini.beginGroup(m_secao);
    bool ok = false;
    const int mostrar = ini.value(QStringLiteral("ShowCmd")).toString().trimmed().toInt(&ok);
    if (ok && mostrar == 2)
        return Qt::WindowMinimized;
    if (ok && mostrar == 3)
        return Qt::WindowMaximized;
    return Qt::WindowNoState;
}

bool ArmazenamentoJanela::salva(const QWidget* janela, bool destruindo) const
{
    QDir().mkpath(QFileInfo(m_arquivo).absolutePath());
    QSettings ini(m_arquivo, QSettings::IniFormat);
    ini.beginGroup(m_secao);

    int mostrar = 1;
    if (janela->isMinimized())
        mostrar = 2;
    else if (janela->isMaximized())
        mostrar = 3;

    QRect r = janela->frameGeometry();
    if (mostrar != 1) {
        // Minimised or maximised: keep the rectangle it returns to.
        const QRect normal = janela->normalGeometry();
        const QMargins moldura(janela->geometry().left() - r.left(), janela->geometry().top() - r.top(),
                               r.right() - janela->geometry().right(), r.bottom() - janela->geometry().bottom());
        if (normal.isValid())
            r = normal.marginsAdded(moldura);
    }
    const QScreen* tela = janela->screen();
    const int ppp = tela ? int(std::lround(tela->logicalDotsPerInch())) : 96;

    ini.setValue(QStringLiteral("FormVersion"), 0);
    ini.setValue(QStringLiteral("Flags"), 0);
    ini.setValue(QStringLiteral("ShowCmd"), mostrar);
    ini.setValue(QStringLiteral("PixelsPerInch"), ppp);
    ini.setValue(QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
    ini.setValue(QStringLiteral("NormPos"), QStringLiteral("%1,%2,%3,%4")
                                                .arg(r.left()).arg(r.top())
                                                .arg(r.left() + r.width()).arg(r.top() + r.height()));
    ini.setValue(QStringLiteral("Visible"), destruindo ? 1 : 0);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}
