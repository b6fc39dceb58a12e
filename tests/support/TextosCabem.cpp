/*
 * Finds the texts a window's widgets cannot show whole at their present size. textosCortados first
 * handles posted events, then walks the window's descendants and hands each visible one that
 * belongs to the window to a Coleta method chosen by its type. Each method works out the room the
 * widget's style leaves and the pixels its font needs. Coleta::confere adds a line to cortes only
 * when the need is larger than the room. textosCortadosEmCadaAba repeats the scan with each page
 * of each QTabWidget brought to the front in turn, merges the lines without duplicates, and puts
 * back the pages that were showing.
 */
#include "TextosCabem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace testsupport {

namespace {

// The widest line of a text as the widget's font draws it.
int largura(const QFontMetrics& fm, const QString& texto)
{
    // Starts at 0, so an empty text measures 0. A text with line breaks is judged by its widest
    // line: "ab\nabcd" measures the advance of "abcd".
    int w = 0;
    for (const QString& linha : texto.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(linha));
    return w;
}

// Takes out mnemonic ampersands and keeps escaped ones. "&&" is first parked as \x01 so the
// removal of single '&' cannot touch it, then turned back into one '&'. Example: "Sa&lvar && Sair"
// becomes "Salvar & Sair". Removing '&' first would have turned "&&" into nothing.
QString semAtalho(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// Builds a dotted path of object names from w up to janela, not including janela. Empty names and
// Qt's internal "qt_" names are skipped, and prepend puts the outermost name first, as in
// "pagina.txtNome". If no widget on the way has a usable name, the class name of w alone is
// returned.
QString nome(const QWidget* w, const QWidget* janela)
{
    QStringList partes;
    for (const QWidget* p = w; p && p != janela; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            partes.prepend(p->objectName());
    if (partes.isEmpty())
        partes << QString::fromLatin1(w->metaObject()->className());
    return partes.join(QLatin1Char('.'));
}

// Gathers the cut-text lines for one window. The measuring methods do not depend on each other,
// and cortes grows in the order they are called.
class Coleta {
public:
    explicit Coleta(const QWidget* janela) : m_janela(janela) {}
    QStringList cortes;

    // Records a line only when precisa is strictly greater than tem, so a text needing exactly the
    // room it has counts as whole. oQue goes straight after the name, so it carries its own
    // leading space or bracket, e.g. "grade[2,1] (height): \"X\" needs 120 px, has 96 px".
    void confere(const QWidget* w, const QString& oQue, const QString& texto, int precisa, int tem)
    {
        if (precisa > tem)
            cortes << QStringLiteral("%1%2: \"%3\" needs %4 px, has %5 px")
                          .arg(nome(w, m_janela), oQue, texto)
                          .arg(precisa)
                          .arg(tem);
    }

    void rotulo(const QLabel* l)
    {
        // Rich-text and pixmap labels are skipped because QFontMetrics would measure markup as
        // plain characters and a pixmap has no text to measure.
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
            return;
        const QString texto = semAtalho(l->text());
        // The label's margin is taken off every side of the contents rect, which leaves the area
        // the text is drawn in.
        const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics fm(l->font());
        if (l->wordWrap()) {
            // A very tall rectangle of the area's width lets the text wrap freely, so the returned
            // height is the height the wrapped text needs.
            const QRect r = fm.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap | int(l->alignment()), texto);
            confere(l, QStringLiteral(" (height)"), texto, r.height(), area.height());
            // A single word longer than the line is cut all the same.
            for (const QString& palavra : texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                confere(l, QString(), palavra, fm.horizontalAdvance(palavra), area.width());
        } else {
            // A negative indent counts as 0 because of qMax; a positive indent is taken off the
            // width.
            confere(l, QString(), texto, largura(fm, texto), area.width() - qMax(0, l->indent()));
        }
    }

    void botao(const QAbstractButton* b)
    {
        const QString texto = semAtalho(b->text());
        if (texto.isEmpty())
            return;
        const QFontMetrics fm(b->font());
        const QStyle* s = b->style();
        // Plain buttons of other kinds are measured against their full width.
        int tem = b->width();
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
            QStyleOptionButton o;
            o.initFrom(b);
            const bool caixa = qobject_cast<const QCheckBox*>(b) != nullptr;
            o.rect = b->rect();
            // For check and radio boxes, the style's contents sub-rectangle already leaves out the
            // indicator.
            const QRect r = s->subElementRect(caixa ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &o, b);
            tem = r.width();
        } else if (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)) {
            // Half the button margin plus the frame width comes off each side. For example, a
            // margin of 6 and a frame of 2 take 2 * (3 + 2) = 10 px.
            tem -= 2 * (s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 + s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
        }
        // An icon costs its width plus a 4 px gap. This is not added for check or radio boxes,
        // whose contents rectangle was used instead.
        const int icone = !b->icon().isNull() && !qobject_cast<const QCheckBox*>(b) && !qobject_cast<const QRadioButton*>(b)
                              ? b->iconSize().width() + 4 : 0;
        if (b->property("wordWrap").toBool()) {
            // A wrapping caption: every word on a line, every line inside.
            for (const QString& palavra : texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                confere(b, QString(), palavra, fm.horizontalAdvance(palavra) + icone, tem);
            // qMax(1, ...) keeps the wrapping width positive when the icon takes all the room. The
            // height is compared with the button's height less 2 px.
            const QRect r = fm.boundingRect(QRect(0, 0, qMax(1, tem - icone), 100000), Qt::TextWordWrap, texto);
            confere(b, QStringLiteral(" (height)"), texto, r.height(), b->height() - 2);
            return;
        }
        confere(b, QString(), texto, largura(fm, texto) + icone, tem);
    }

    void grupo(const QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        const QString texto = semAtalho(g->title());
        const QFontMetrics fm(g->font());
        // The title needs 8 px beyond its text. A checkable group also needs the indicator width
        // plus 4 px, and the total is compared with the box's whole width.
        int precisa = largura(fm, texto) + 8;
        if (g->isCheckable())
            precisa += g->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
        confere(g, QStringLiteral(" (title)"), texto, precisa, g->width());
    }

    void edicao(const QLineEdit* e)
    {
        // Password and other non-Normal echo modes are skipped because the characters shown are
        // not the text.
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
            return;
        // What the field shows without the focus: its text at its contents
        // width (the style's frame and the edit's own 2 px margins taken off).
        QStyleOptionFrame o;
        o.initFrom(e);
        o.rect = e->rect();
        o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
        const QMargins m = e->textMargins();
        // The edit's textMargins come off both sides, plus 2 px on each side.
        const int tem = r.width() - m.left() - m.right() - 2 * 2;
        confere(e, QString(), e->text(), QFontMetrics(e->font()).horizontalAdvance(e->text()), tem);
    }

    void lista(const QComboBox* c)
    {
        QStyleOptionComboBox o;
        o.initFrom(c);
        o.rect = c->rect();
        o.editable = c->isEditable();
        o.frame = c->hasFrame();
        // Every item is measured, not only the current one, against the edit-field sub-control. An
        // editable combo box asks for 4 px more. Item texts are measured raw, with no ampersand
        // handling.
        const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm(c->font());
        for (int i = 0; i < c->count(); ++i) {
            const QString texto = c->itemText(i);
            confere(c, QStringLiteral("[%1]").arg(i), texto, fm.horizontalAdvance(texto) + (c->isEditable() ? 4 : 0),
                    campo.width());
        }
    }

    void abas(const QTabBar* t)
    {
        // A bar that does not elide its tabs is not measured.
        if (t->elideMode() == Qt::ElideNone)
            return; // scrolls or grows
        const QFontMetrics fm(t->font());
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            const QString texto = semAtalho(t->tabText(i));
            const int margem = 2 * t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
            // margem is twice the tab horizontal space, so subtracting margem / 2 takes one such
            // space off the tab's width. For example, a space of 12 gives margem 24 and 12 px off.
            confere(t, QStringLiteral("[%1]").arg(i), texto, fm.horizontalAdvance(texto), t->tabRect(i).width() - margem / 2);
        }
    }

    // Measures only top-level cells of the root index whose visual rectangle is non-empty and
    // overlaps the viewport, so cells scrolled out of view are not reported.
    void grade(const QAbstractItemView* v)
    {
        const QAbstractItemModel* m = v->model();
        if (!m)
            return;
        const QRect vista = v->viewport()->rect();
        // The focus-frame margin plus 1 px is taken from both sides of each cell.
        const int margem = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        for (int r = 0; r < m->rowCount(v->rootIndex()); ++r) {
            for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) {
                const QModelIndex i = m->index(r, c, v->rootIndex());
                const QRect rect = v->visualRect(i);
                if (rect.isEmpty() || !vista.intersects(rect))
                    continue;
                const QString texto = m->data(i, Qt::DisplayRole).toString();
                if (texto.isEmpty())
                    continue;
                QFont f = v->font();
                // A font given by the model for the cell replaces the view's font.
                if (const QVariant fv = m->data(i, Qt::FontRole); fv.isValid())
                    f = fv.value<QFont>();
                const QFontMetrics fm(f);
                int tem = rect.width() - 2 * margem;
                if (m->data(i, Qt::DecorationRole).isValid())
                    tem -= v->iconSize().isValid() ? v->iconSize().width() + 4 : 20;
                if (m->flags(i) & Qt::ItemIsUserCheckable)
                    tem -= v->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
                const bool varias = texto.contains(QLatin1Char('\n'));
                // A text with line breaks, or any text in a wrapping view whose row is taller than
                // two lines of the font, is checked by height. All other texts are checked by
                // width.
                if (varias || (v->property("wordWrap").toBool() && rect.height() > 2 * fm.height())) {
                    const QRect b = fm.boundingRect(QRect(0, 0, tem, 100000), Qt::TextWordWrap, texto);
                    confere(v, QStringLiteral("[%1,%2] (height)").arg(r).arg(c), texto, b.height(), rect.height());
                } else {
                    confere(v, QStringLiteral("[%1,%2]").arg(r).arg(c), texto, fm.horizontalAdvance(texto), tem);
                }
            }
        }
    }

    void cabecalho(const QHeaderView* h)
    {
        const QAbstractItemModel* m = h->model();
        // Only horizontal headers produce lines; the orientation test below lets vertical headers
        // through silently.
        if (!m || h->isHidden())
            return;
        const int margem = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
                continue;
            const QString texto = m->headerData(s, h->orientation(), Qt::DisplayRole).toString();
            if (texto.isEmpty())
                continue;
            QFont f = h->font();
            if (const QVariant fv = m->headerData(s, h->orientation(), Qt::FontRole); fv.isValid())
                f = fv.value<QFont>();
            const QFontMetrics fm(f);
            if (h->orientation() == Qt::Horizontal) {
                // Counts how many lines of the font fit in the header's height. A height of 40
                // with a line spacing of 16 gives 2, so the title is wrapped and compared by
                // height. With 1 line, the widest line is compared with the section's width less
                // the margin on both sides.
                const int linhas = qMax(1, h->height() / qMax(1, fm.lineSpacing()));
                const QRect b = fm.boundingRect(QRect(0, 0, h->sectionSize(s) - 2 * margem, 100000),
                                                linhas > 1 ? Qt::TextWordWrap : 0, texto);
                confere(h, QStringLiteral("[%1]").arg(s), texto, linhas > 1 ? b.height() : largura(fm, texto),
                        linhas > 1 ? h->height() : h->sectionSize(s) - 2 * margem);
            }
        }
    }

private:
    // The window that ends the name path. Coleta does not own it.
    const QWidget* m_janela;
};

} // namespace

QStringList textosCortados(const QWidget* janela)
{
    // Layouts and views settle what was just changed (texts set, pages
    // turned) when their posted events are handled.
    QCoreApplication::sendPostedEvents();
    Coleta c(janela);
    // findChildren returns all descendants, not only direct children.
    for (const QWidget* w : janela->findChildren<QWidget*>()) {
        // Widgets hidden relative to the window, widgets of zero size, and widgets that belong to
        // another top-level window are left out.
        if (!w->isVisibleTo(janela) || w->width() <= 0 || w->height() <= 0 || w->window() != janela)
            continue;
        // The order of the chain matters. QHeaderView is itself a QAbstractItemView, so it must be
        // tested before the item-view branch to reach cabecalho.
        if (auto* l = qobject_cast<const QLabel*>(w))
            c.rotulo(l);
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            c.botao(b);
        else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
            // The line edit inside a combo box is skipped; the combo box's own items are measured
            // by lista.
            if (!qobject_cast<const QComboBox*>(e->parentWidget()))
                c.edicao(e);
        } else if (auto* cb = qobject_cast<const QComboBox*>(w))
            c.lista(cb);
        else if (auto* t = qobject_cast<const QTabBar*>(w))
            c.abas(t);
        else if (auto* h = qobject_cast<const QHeaderView*>(w))
            c.cabecalho(h);
        else if (auto* v = qobject_cast<const QAbstractItemView*>(w)) {
            // An item view whose parent is a combo box, such as its popup list, is skipped.
            if (!qobject_cast<const QComboBox*>(v->parentWidget()) && v->isVisibleTo(janela))
                c.grade(v);
        }
        // Tested outside the else-chain, so a group box gets its title checked whatever branch ran
        // above.
        if (auto* g = qobject_cast<const QGroupBox*>(w))
            c.grupo(g);
    }
    return c.cortes;
}

QStringList textosCortadosEmCadaAba(QWidget* janela)
{
    QStringList cortes;
    // Merges one scan into cortes, skipping lines already present, so a widget seen on several
    // passes is reported once.
    const auto junta = [&] {
        for (const QString& l : textosCortados(janela))
            if (!cortes.contains(l))
                cortes << l;
    };
    const QList<QTabWidget*> abas = janela->findChildren<QTabWidget*>();
    // The current page of every tab widget is recorded before anything is switched, so it can be
    // put back at the end.
    QList<QPair<QTabWidget*, int>> mostradas;
    for (QTabWidget* t : abas)
        mostradas.append({t, t->currentIndex()});
    // The first pass covers the window exactly as it was shown.
    junta();
    for (QTabWidget* t : abas) {
        // The pages that hold this tab widget to the front first.
        for (QWidget* filho = t; filho && filho != janela; filho = filho->parentWidget()) {
            QWidget* pai = filho->parentWidget();
            if (auto* pilha = pai ? qobject_cast<QStackedWidget*>(pai) : nullptr)
                if (auto* dono = qobject_cast<QTabWidget*>(pilha->parentWidget()))
                    dono->setCurrentWidget(filho);
        }
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            // Changing the page posts layout work. textosCortados handles it before measuring.
            t->setCurrentIndex(i);
            junta();
        }
    }
    // Puts each tab widget back on the page recorded before the scans.
    for (const auto& [t, i] : mostradas)
        t->setCurrentIndex(i);
    return cortes;
}

} // namespace testsupport
