#include "ArmazenamentoJanela.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStringList>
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

// The saved position is the frame's. A window not mapped yet has no frame:
// its handle passes the point on to the window manager as the frame's
// (north-west gravity), and the frame, not the client area, lands on it.
// move() alone would put the client area there on a window already
// created, and the frame would stand its title bar higher at every opening.
void poeMolduraEm(QWidget* janela, const QPoint& ponto)
{
    janela->move(ponto);
    if (QWindow* w = janela->windowHandle())
        w->setFramePosition(ponto);
}

// The window's frame as the window system has it now (the widget keeps
// the frame it heard of at its last move, which may be none yet). Without
// a window manager there is none: the client area.
QRect moldura(const QWidget* janela)
{
    const QWindow* w = janela->windowHandle();
    return w ? w->frameGeometry() : janela->geometry();
}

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
    poeMolduraEm(janela, alvo.topLeft());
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

    QRect r = moldura(janela);
    if (mostrar != 1) {
        // Minimised or maximised: keep the rectangle it returns to.
        const QRect normal = janela->normalGeometry();
        const QMargins margens(janela->geometry().left() - r.left(), janela->geometry().top() - r.top(),
                               r.right() - janela->geometry().right(), r.bottom() - janela->geometry().bottom());
        if (normal.isValid())
            r = normal.marginsAdded(margens);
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
