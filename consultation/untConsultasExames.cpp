// The "Exames" tab: the built-in exams ("EXAMES DO SELKO") and the custom
// exams ("EXAMES PERSONALIZADOS"), one value per exam and consultation in
// CONSULTAS_EXAMES and CONSULTAS_EXAMESP. The rows themselves are created
// with the consultation (InserirConsulta); the slots that show and edit the
// values are made and bound here, once, when their sub-tab is first shown
// (a window opened on the plan never makes them). The evaluation of a
// value is the pure one of ReferenciasExames.h; the slots only show it.

#include "consultation/untConsultas.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "consultation/AoSair.h"
#include "consultation/historico/untAcompanhamentoGrafico.h"
#include "consultation/untConsultasCampos.h"
#include "consultation/exames/untExamesRef.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Each page holds 13 slots stacked from top to bottom, so slot n lies on page (n - 1) / 13 at row
// (n - 1) % 13. For example, slot 14 is the first row of the second page and slot 27 is the first
// row of the third.
constexpr int SlotsPorPagina = 13;
// The built-in sub-tab always gets at least this many pages, even when fewer exams are shown.
// Pages without exams are made but stay hidden.
constexpr int PaginasFixas = 5;     // 65 built-in slots
// The custom sub-tab always gets at least 10 pages, which is 130 slots. Together with the 65
// built-in slots this gives the 195 slots the window makes when both sub-tabs are built.
constexpr int PaginasFixasP = 10;   // 130 custom slots
constexpr int LarguraPagina = 925;
// This is 16 pixels more than a page's width. It is also the horizontal scroll bar's single step,
// so one arrow click moves the view by exactly one page.
constexpr int PassoPagina = 941;    // a page and the gap to the next
constexpr int MargemPagina = 5;
constexpr int AlturaSlot = 34;
// 13 rows of 34 pixels plus 8 gives 450 pixels. Slots start 4 pixels down, so the last one ends at
// 4 + 12 * 34 + 34 = 446, leaving 4 pixels below.
constexpr int AlturaPagina = SlotsPorPagina * AlturaSlot + 8;

QString numeroSlot(int n)
{
    // Pads the number to two digits for object names: 7 gives "07" and 13 gives "13". From slot
    // 100 onward the number comes out as all its digits, because rightJustified does not cut the
    // string by default.
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// The small pictures of the chart and reference buttons.
QIcon iconeGrafico()
{
    // The icon is painted on the first call only and kept in a function-local static. Every later
    // call returns that same icon.
    static const QIcon icone = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QColor(0, 0, 128));
        p.drawLine(1, 14, 15, 14);
        p.drawLine(1, 1, 1, 14);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        // A red rising line drawn over navy axes that run along the left and bottom edges.
        p.drawPolyline(QPolygon({QPoint(3, 11), QPoint(7, 6), QPoint(10, 9), QPoint(14, 3)}));
        return QIcon(pm);
    }();
    return icone;
}

QIcon iconeReferencia()
{
    static const QIcon icone = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QColor(0, 0, 128));
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 13);
        // Draws three rules, at y 4, 7 and 10, inside the sheet's outline.
        for (int y = 4; y <= 11; y += 3)
            p.drawLine(4, y, 11, y);
        return QIcon(pm);
    }();
    return icone;
}

// This builds a slot's chart or reference button. With autoDefault off, Enter pressed in a value
// field does not press the button.
QPushButton* botaoSlot(const QString& nome, const QIcon& icone, const QString& dica, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(nome);
    b->setIcon(icone);
    b->setToolTip(dica);
    b->setFixedSize(26, 24);
    b->setAutoDefault(false);
    // Enter goes from value to value: the buttons are clicked, not tabbed to.
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

// ---- What both sub-tabs do with their slots -------------------------------

// Binds an exam to a slot: its name, unit and code; the slot shows.
void vinculaSlot(const TSlotExame& s, int codigo, const QString& nome, const QString& unidade)
{
    // The label gets the exam name followed by a colon, and the value field takes the same name as
    // its field name.
    s.lblNomExame->setText(nome + QLatin1Char(':'));
    s.txtValExame->setFieldName(nome);
    s.txtUniExame->setText(unidade);
    // The exam code is stored as the tag of the value field and of both buttons. Exame() and the
    // chart and reference handlers read it back from there, so this is the one place that ties a
    // slot to an exam.
    for (QWidget* w : {static_cast<QWidget*>(s.txtValExame), static_cast<QWidget*>(s.btnGrafExame),
                       static_cast<QWidget*>(s.btnRefExame)})
        ui::setTag(w, codigo);
    // Cria leaves every slot hidden, so only the slots bound here ever appear.
    s.pnlExame->show();
}

// Only the first `vinculados` slots are touched. The slots past them are unbound and keep the
// state campoNumerico gave them.
void corrigeEstado(const std::vector<TSlotExame>& vagas, int vinculados, bool editando, const QColor& cor)
{
    for (int i = 0; i < vinculados; ++i) {
        ui::setReadOnly(vagas[size_t(i)].txtValExame, !editando);
        ui::setFieldColor(vagas[size_t(i)].txtValExame, cor);
    }
}

// The value is reset to 0 rather than cleared. The reference and result texts are emptied and the
// warning light is hidden.
void limpa(const std::vector<TSlotExame>& vagas, int vinculados)
{
    for (int i = 0; i < vinculados; ++i) {
        const TSlotExame& s = vagas[size_t(i)];
        s.txtValExame->setValue(0);
        s.txtRefExame->clear();
        s.txtResExame->clear();
        s.ledIndExame->hide();
    }
}

// Every value of a consultation at once (`q` gives EXAME and VALOR for
// :CONSULTA); a missing row gives 0. Each slot is filled and evaluated.
void carregaValores(db::Query& q, int consulta, const std::vector<TSlotExame>& vagas, int vinculados,
                    const std::function<void(const TSlotExame&, double)>& avalia)
{
    // Maps each exam code to its value. If the query returns one exam more than once, only its
    // first row is kept.
    QHash<int, double> valores;
    // The shared query is closed first so that the new :CONSULTA parameter takes effect on a fresh
    // open. The query is closed again once the values are copied out.
    q.close();
    q.setParam(QStringLiteral("CONSULTA"), consulta);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int exame = q[QStringLiteral("EXAME")].asInteger();
        if (!valores.contains(exame))
            valores.insert(exame, q[QStringLiteral("VALOR")].asDouble());
    }
    q.close();
    for (int i = 0; i < vinculados; ++i) {
        const TSlotExame& s = vagas[size_t(i)];
        // An exam with no row for this consultation gets 0. Evaluation then uses the value as
        // shown (rounded to the field's decimals), not the raw double that was read.
        s.txtValExame->setValue(valores.value(s.Exame(), 0.0));
        avalia(s, consulta::valorMostrado(s.txtValExame));
    }
}

// Writes every slot's value (`sql` takes :CONSULTA, :EXAME and :VALOR), but
// those of exams `escreve` refuses.
void gravaValores(db::Transaction& tr, const QString& sql, int consulta, const std::vector<TSlotExame>& vagas,
                  int vinculados, const std::function<bool(int exame)>& escreve = {})
{
    // One statement serves every slot; its three parameters are rebound on each pass.
    db::Query q(tr, sql);
    for (int i = 0; i < vinculados; ++i) {
        const TSlotExame& s = vagas[size_t(i)];
        // When no filter is given, the std::function is empty and every bound slot is written.
        if (escreve && !escreve(s.Exame()))
            continue;
        q.setParam(QStringLiteral("CONSULTA"), consulta);
        q.setParam(QStringLiteral("EXAME"), s.Exame());
        // The stored value is the one the slot shows. For example, "94,004" typed into a
        // two-decimal field is written as 94.00.
        q.setParam(QStringLiteral("VALOR"), consulta::valorMostrado(s.txtValExame));
        q.exec();
    }
}

} // namespace

// ===========================================================================
// The slot
// ===========================================================================

TSlotExame TSlotExame::Cria(QWidget* pagina, bool personalizado, int numero)
{
    // Object names are a prefix, then "P" for custom slots, then the two-digit number. Custom slot
    // 5's value field is txtValExameP05; built-in slot 14's panel is pnlExame14.
    const QString p = personalizado ? QStringLiteral("P") : QString();
    const QString n = numeroSlot(numero);
    auto nome = [&](const char* prefixo) { return QString::fromLatin1(prefixo) + p + n; };
    TSlotExame s;
    s.Numero = numero;
    s.pnlExame = new QFrame(pagina);
    s.pnlExame->setObjectName(nome("pnlExame"));
    // The panel's tag holds the slot number, and SaiExame reads it back to choose which slot to
    // evaluate.
    ui::setTag(s.pnlExame, numero);
    // The y offset depends only on the row within the page. Slot 15 has (15 - 1) % 13 = 1, so it
    // sits at 4 + 34 = 38, the same as slot 2 on the first page.
    s.pnlExame->setGeometry(0, 4 + ((numero - 1) % SlotsPorPagina) * AlturaSlot, LarguraPagina, AlturaSlot);
    auto* h = new QHBoxLayout(s.pnlExame);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(4);

    s.lblNomExame = consulta::rotuloPlano(QString(), s.pnlExame);
    s.lblNomExame->setObjectName(nome("lblNomExame"));
    s.lblNomExame->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fixed widths keep the columns of every slot in line down the page.
    s.lblNomExame->setFixedWidth(300);
    s.txtValExame = consulta::campoNumerico(nome("txtValExame"), s.pnlExame, 2);
    // An exam value is a measurement: never negative (its name comes with the exam).
    ui::declareMeasurement(s.txtValExame, QString());
    s.txtValExame->setFixedWidth(80);
    s.txtUniExame = consulta::rotuloPlano(QString(), s.pnlExame);
    s.txtUniExame->setObjectName(nome("txtUniExame"));
    s.txtUniExame->setFixedWidth(80);
    s.txtRefExame = consulta::campoReferencia(nome("txtRefExame"), s.pnlExame);
    s.txtRefExame->setFixedWidth(150);
    s.txtResExame = consulta::campoReferencia(nome("txtResExame"), s.pnlExame);
    s.txtResExame->setFixedWidth(200);
    s.ledIndExame = consulta::luzAviso(nome("ledIndExame"), s.pnlExame);
    // The buttons keep their place whether the light is lit or not.
    QSizePolicy sp = s.ledIndExame->sizePolicy();
    // Keeping the size while hidden means a lit and an unlit row lay out their buttons at the same
    // x.
    sp.setRetainSizeWhenHidden(true);
    s.ledIndExame->setSizePolicy(sp);
    s.btnGrafExame = botaoSlot(nome("btnGrafExame"), iconeGrafico(), QStringLiteral("Gráfico de acompanhamento do exame"),
                               s.pnlExame);
    s.btnRefExame = botaoSlot(nome("btnRefExame"), iconeReferencia(), QStringLiteral("Valores de referência do exame"),
                              s.pnlExame);
    h->addWidget(s.lblNomExame);
    h->addWidget(s.txtValExame);
    h->addWidget(s.txtUniExame);
    h->addWidget(s.txtRefExame);
    h->addWidget(s.txtResExame);
    h->addWidget(s.ledIndExame);
    h->addWidget(s.btnGrafExame);
    h->addWidget(s.btnRefExame);
    h->addStretch(1);
    // The slot stays hidden until vinculaSlot binds an exam to it.
    s.pnlExame->hide();
    return s;
}

int TSlotExame::Exame() const
{
    // A slot without a value field gives exam code 0; otherwise the code comes from the tag
    // vinculaSlot set.
    return txtValExame ? ui::tag(txtValExame) : 0;
}

// ===========================================================================
// The tab
// ===========================================================================

void TfrmConsultas::MontaAbaExames()
{
    auto* v = new QVBoxLayout(tabExames);
    v->setContentsMargins(2, 2, 2, 2);
    // The outer tab holds a tab widget with two pages: built-in exams first, custom exams second.
    PageControl2 = new QTabWidget(tabExames);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    tabExamesSelko = new QWidget;
    tabExamesSelko->setObjectName(QStringLiteral("tabExamesSelko"));
    tabExamesPersonalizados = new QWidget;
    tabExamesPersonalizados->setObjectName(QStringLiteral("tabExamesPersonalizados"));
    PageControl2->addTab(tabExamesSelko, QString(40, QLatin1Char(' ')) + QStringLiteral("EXAMES DO SELKO")
                                             + QString(38, QLatin1Char(' ')));
    PageControl2->addTab(tabExamesPersonalizados, QString(31, QLatin1Char(' ')) + QStringLiteral("EXAMES PERSONALIZADOS")
                                                      + QString(32, QLatin1Char(' ')));
    v->addWidget(PageControl2);

    // Aba describes one sub-tab through pointers to the members it must fill, so that one loop can
    // build both.
    struct Aba {
        QWidget* pagina;
        QScrollArea** caixa;
        const char* nome;
        QColor fundo;
        QPushButton** botao;
        const char* nomeBotao;
        const char* texto;
    };
    // The built-in sub-tab has a navy background and the custom sub-tab a dark red one. Each gets
    // its own scroll area and print button.
    for (const Aba& a : {Aba{tabExamesSelko, &Exames, "Exames", QColor(0, 0, 128), &btnExames, "btnExames",
                             "IMPRIMIR RELAÇÃO DE EXAMES"},
                         Aba{tabExamesPersonalizados, &ExamesP, "ExamesP", QColor(128, 0, 0), &btnExamesP, "btnExamesP",
                             "IMPRIMIR RELAÇÃO DE EXAMES PERSONALIZADOS"}}) {
        auto* l = new QVBoxLayout(a.pagina);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        *a.caixa = new QScrollArea(a.pagina);
        (*a.caixa)->setObjectName(QString::fromLatin1(a.nome));
        (*a.caixa)->setWidgetResizable(false);
        // The scroll area's Window colour is the one MontaPaginasExames copies onto the content
        // widget behind the pages.
        QPalette pal = (*a.caixa)->palette();
        pal.setColor(QPalette::Window, a.fundo);
        (*a.caixa)->setPalette(pal);
        (*a.caixa)->setBackgroundRole(QPalette::Window);
        (*a.caixa)->horizontalScrollBar()->setSingleStep(PassoPagina);
        // The scroll area takes all spare height (stretch 1); the print button below it keeps a
        // fixed height of 28.
        l->addWidget(*a.caixa, 1);
        *a.botao = new QPushButton(QString::fromUtf8(a.texto), a.pagina);
        (*a.botao)->setObjectName(QString::fromLatin1(a.nomeBotao));
        (*a.botao)->setAutoDefault(false);
        (*a.botao)->setFixedHeight(28);
        ui::setTag(*a.botao, ui::NoEnterAdvance);
        l->addWidget(*a.botao);
    }
    // Both print buttons lead to ImprimeExames; only the built-in or custom flag differs.
    ui::connectClick(btnExames, this, &TfrmConsultas::btnExamesClick);
    ui::connectClick(btnExamesP, this, &TfrmConsultas::btnExamesPClick);
    // A window opened on another tab never makes its 195 slots.
    for (QTabWidget* abas : {PageControl1, PageControl2})
        connect(abas, &QTabWidget::currentChanged, this, ui::guarded(this, &TfrmConsultas::MontaExamesVisiveis));
}

// Called on every tab change of either tab widget. It builds the slots of the sub-tab that has
// just become visible, at most once for each sub-tab.
void TfrmConsultas::MontaExamesVisiveis()
{
    // Changing the outer tab to any other tab does nothing here.
    if (PageControl1->currentWidget() != tabExames)
        return;
    const bool personalizados = PageControl2->currentWidget() == tabExamesPersonalizados;
    bool& montados = personalizados ? m_examesPMontados : m_examesMontados;
    if (montados)
        return;
    // The flag is set before building. A tab change during the build, or a second call after the
    // build threw, therefore does not build again.
    montados = true;
    // The slots show what they would have shown had they been there all
    // along: the consultation shown (its values in Transacao, as Selecionar
    // reads them), read-only or not and coloured as the other fields.
    const bool editando = m_estado == Edicao;
    // The colour follows the window's state, the same way the other fields are coloured.
    const QColor cor = editando ? sessao->CorAtiva1 : sessao->CorInaAtiva;
    if (personalizados) {
        // The order is: make and bind the slots, set their read-only state and colour, reset them,
        // then load the shown consultation's values if there is one (a code above 0).
        MontaExamesP();
        CorrigeEstadoExamesP(editando, cor);
        LimpaExamesP();
        if (CodigoConsulta > 0)
            SelecionaExamesP(CodigoConsulta);
    } else {
        MontaExames();
        CorrigeEstadoExames(editando, cor);
        LimpaExames();
        if (CodigoConsulta > 0)
            SelecionaExames(CodigoConsulta);
    }
}

// The pages of one sub-tab with their slots, wired to the shared handlers.
void TfrmConsultas::MontaPaginasExames(bool Personalizados, int Exames_)
{
    // Chooses the members belonging to the requested sub-tab; the rest of the function is the same
    // for both.
    QScrollArea* caixa = Personalizados ? ExamesP : Exames;
    QList<QFrame*>& paginas = Personalizados ? PaginasExamesP : PaginasExames;
    std::vector<TSlotExame>& vagas = Personalizados ? SlotsExamesP : SlotsExames;
    const int fixas = Personalizados ? PaginasFixasP : PaginasFixas;
    // Beyond the fixed pages, one more page for every further 13 exams.
    const int quantas = std::max(fixas, (Exames_ + SlotsPorPagina - 1) / SlotsPorPagina);
    // Only pages that carry exams are shown: 70 exams give 6 visible pages and 0 exams give none.
    const int visiveis = (Exames_ + SlotsPorPagina - 1) / SlotsPorPagina;

    auto* conteudo = new QWidget;
    conteudo->setObjectName(caixa->objectName() + QStringLiteral("Conteudo"));
    conteudo->setAutoFillBackground(true);
    conteudo->setPalette(caixa->palette());
    // The content is only as wide as the visible pages. For 6 pages that is 5 + 6 * 941 = 5651
    // pixels; the height is 450 + 10 = 460. The hidden pages lie beyond this width.
    conteudo->setFixedSize(MargemPagina + std::max(visiveis, 0) * PassoPagina, AlturaPagina + 2 * MargemPagina);
    const QColor verdeClaro(204, 255, 204), azulClaro(204, 236, 255);
    // Reserving the full count up front means the push_back calls below never reallocate, so the
    // reference taken to vagas.back() stays valid while its handlers are wired.
    vagas.reserve(size_t(quantas * SlotsPorPagina));
    for (int k = 0; k < quantas; ++k) {
        auto* pagina = new QFrame(conteudo);
        pagina->setObjectName((Personalizados ? QStringLiteral("pnlGeralP") : QStringLiteral("pnlGeral")) + numeroSlot(k + 1));
        pagina->setGeometry(MargemPagina + k * PassoPagina, MargemPagina, LarguraPagina, AlturaPagina);
        pagina->setAutoFillBackground(true);
        QPalette pal = pagina->palette();
        // Pages alternate colours: the first is light green, the second light blue, and so on.
        pal.setColor(QPalette::Window, k % 2 == 0 ? verdeClaro : azulClaro);
        pagina->setPalette(pal);
        pagina->setVisible(k < visiveis);
        paginas << pagina;
        for (int i = 1; i <= SlotsPorPagina; ++i) {
            // Slot numbers run on across pages: page k = 2, row i = 1 gives 2 * 13 + 1 = 27.
            const int numero = k * SlotsPorPagina + i;
            vagas.push_back(TSlotExame::Cria(pagina, Personalizados, numero));
            const TSlotExame& s = vagas.back();
            if (Personalizados) {
                // The handlers capture the slot number, not the slot. They look the slot up
                // through SlotDe each time they run.
                consulta::aoSair(s.txtValExame, [this, numero] { txtValExameP01Exit(numero); });
                consulta::aoEntrar(s.txtValExame, [this, numero] { txtValExameP01Enter(numero); });
                connect(s.btnGrafExame, &QPushButton::clicked, this, ui::guarded([this, numero] { btnGrafExameP01Click(numero); }));
                connect(s.btnRefExame, &QPushButton::clicked, this, ui::guarded([this, numero] { btnRefExameP01Click(numero); }));
            } else {
                consulta::aoSair(s.txtValExame, [this, numero] { txtValExame01Exit(numero); });
                consulta::aoEntrar(s.txtValExame, [this, numero] { txtValExame01Enter(numero); });
                connect(s.btnGrafExame, &QPushButton::clicked, this, ui::guarded([this, numero] { btnGrafExame01Click(numero); }));
                connect(s.btnRefExame, &QPushButton::clicked, this, ui::guarded([this, numero] { btnRefExame01Click(numero); }));
            }
        }
    }
    // The scroll area takes ownership of the content widget and, through it, of every page and
    // slot.
    caixa->setWidget(conteudo);
}

// ---- Built-in exams --------------------------------------------------------

void TfrmConsultas::MontaExames()
{
    // The slots follow the exams' codes, so they never change places.
    qryAuxiliar.setSql(QStringLiteral("SELECT * FROM EXAMES WHERE EXA_EXI__ = 'S' ORDER BY EXA_COD__"));
    // The record count is read before iterating, so the pages are sized for every exam before any
    // slot is bound.
    qryAuxiliar.open();
    const int n = qryAuxiliar.recordCount();
    MontaPaginasExames(false, n);
    ExamesVinculados = n;
    int r = 0;
    // The r-th record, in EXA_COD__ order, goes to slot r + 1.
    for (qryAuxiliar.first(); !qryAuxiliar.eof(); qryAuxiliar.next(), ++r)
        vinculaSlot(SlotsExames[size_t(r)], qryAuxiliar[QStringLiteral("EXA_COD__")].asInteger(),
                    qryAuxiliar[QStringLiteral("EXA_DES__")].asString(), qryAuxiliar[QStringLiteral("EXA_UNI__")].asString());
    qryAuxiliar.close();
}

void TfrmConsultas::CorrigeEstadoExames(bool Editando, const QColor& Cor)
{
    // Only the bound slots change state.
    corrigeEstado(SlotsExames, ExamesVinculados, Editando, Cor);
}

void TfrmConsultas::SelecionaExames(int Consulta)
{
    // With no exam bound there is nothing to read, so the query is never opened.
    if (ExamesVinculados == 0)
        return;
    // Each slot is evaluated against the built-in references, using its own slot number.
    carregaValores(qryValoresExames, Consulta, SlotsExames, ExamesVinculados,
                   [this](const TSlotExame& s, double valor) { CarregaReferencias(s.Exame(), s.Numero, valor); });
}

void TfrmConsultas::AtualizaExames(int Consulta)
{
    if (ExamesVinculados == 0)
        return;
    // The row is written even when the consultation has none for the exam
    // (a consultation begun on another workstation while an exam was being
    // created): a typed value is never lost.
    gravaValores(Transacao,
                 QStringLiteral("UPDATE OR INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) "
                                "VALUES (:CONSULTA, :EXAME, :VALOR) MATCHING (CEX_CON__, CEX_EXA__)"),
                 Consulta, SlotsExames, ExamesVinculados);
}

void TfrmConsultas::LimpaExames()
{
    // Resets only the bound slots.
    limpa(SlotsExames, ExamesVinculados);
}

QWidget* TfrmConsultas::PrimeiroCampoExames() const
{
    // The first value field, used as the sub-tab's first focus target. It is null when no exam is
    // bound.
    return ExamesVinculados > 0 ? SlotsExames.front().txtValExame : nullptr;
}

int TfrmConsultas::IdadeConsulta() const
{
    // Age comes from the consultation row in datHistorico. When that dataset is closed or empty,
    // the age is 0.
    if (!datHistorico.isOpen() || datHistorico.isEmpty())
        return 0;
    const double idade = datHistorico[QStringLiteral("CON_IDA__")].asDouble();
    // Only finite ages between 0 and 1000, exclusive, count, and they are truncated: 7.9 gives 7.
    // A value of 0, a negative value, NaN or 1000 and above all give 0.
    return std::isfinite(idade) && idade > 0 && idade < 1000 ? int(std::trunc(idade)) : 0;
}

void TfrmConsultas::MostraAvaliacao(const TSlotExame& Slot, const exames::Avaliacao& Avaliacao)
{
    // Each flag decides whether its field is written. A field whose flag is false keeps its
    // previous text.
    if (Avaliacao.escreveReferencia) {
        Slot.txtRefExame->setText(Avaliacao.referencia);
        // Moving the cursor to 0 makes a text longer than the field show its start.
        Slot.txtRefExame->setCursorPosition(0);
    }
    // The light changes only together with the result; when the result is not written, the light
    // keeps its last state.
    if (Avaliacao.escreveResultado) {
        Slot.txtResExame->setText(Avaliacao.resultado);
        Slot.txtResExame->setCursorPosition(0);
        Slot.ledIndExame->setVisible(Avaliacao.luz);
    }
}

void TfrmConsultas::CarregaReferencias(int Exame, int Slot, double Valor)
{
    // Slot is 1-based. A number outside the made slots is ignored.
    if (Slot < 1 || Slot > int(SlotsExames.size()))
        return;
    // A callback that gives the pediatric fasting insulin limit for a sex and an age from the
    // session's tables. It is handed to AvaliaExame along with the value.
    const exames::LimiteInsulina insulina = [](const QString& sexo, int idade) {
        return sessao->TabelasReferenciaPediatrica.Limite(TTabelaPediatrica::InsulinaJejum, sexo, idade);
    };
    // Sex is taken from the text of txtSexo and age from IdadeConsulta, both read at the moment of
    // evaluation.
    MostraAvaliacao(SlotsExames[size_t(Slot - 1)],
                    exames::AvaliaExame(Exame, txtSexo->text(), IdadeConsulta(), Valor, insulina));
}

void TfrmConsultas::txtValExame01Exit(int Slot)
{
    // The four built-in handlers pass false to the shared handlers below; the custom ones pass
    // true.
    SaiExame(false, Slot);
}

void TfrmConsultas::txtValExame01Enter(int Slot)
{
    EntraExame(false, Slot);
}

void TfrmConsultas::btnGrafExame01Click(int Slot)
{
    GraficoExame(false, Slot);
}

void TfrmConsultas::btnRefExame01Click(int Slot)
{
    ReferenciaExame(false, Slot);
}

// The four handlers of a slot, for the built-in or the custom exams.

const TSlotExame* TfrmConsultas::SlotDe(bool Personalizados, int Slot) const
{
    const std::vector<TSlotExame>& lista = Personalizados ? SlotsExamesP : SlotsExames;
    // Slots are 1-based. Any number outside the slots made so far gives null, and so does any
    // number before the sub-tab is built, since the list is then empty.
    if (Slot < 1 || Slot > int(lista.size()))
        return nullptr;
    return &lista[size_t(Slot - 1)];
}

void TfrmConsultas::SaiExame(bool Personalizados, int Slot)
{
    const TSlotExame* s = SlotDe(Personalizados, Slot);
    if (!s)
        return;
    // The value the slot shows ("99,00" beside "75 A 99" is 99, whatever
    // digits were typed past the field's two).
    const double valor = consulta::valorMostrado(s->txtValExame);
    // The slot number passed on is the panel's tag, which Cria set to this same number.
    if (Personalizados)
        CarregaReferenciasP(s->Exame(), ui::tag(s->pnlExame), valor);
    else
        CarregaReferencias(s->Exame(), ui::tag(s->pnlExame), valor);
}

void TfrmConsultas::EntraExame(bool Personalizados, int Slot)
{
    if (!SlotDe(Personalizados, Slot))
        return;
    QScrollArea* caixa = Personalizados ? ExamesP : Exames;
    const QList<QFrame*>& paginas = Personalizados ? PaginasExamesP : PaginasExames;
    // The page index is (slot - 1) / 13; slot 27 gives 2, the third page. That page is scrolled
    // into view with a 5-pixel horizontal margin.
    caixa->ensureWidgetVisible(paginas[(Slot - 1) / SlotsPorPagina], MargemPagina, 0);
}

void TfrmConsultas::GraficoExame(bool Personalizados, int Slot)
{
    const TSlotExame* s = SlotDe(Personalizados, Slot);
    if (!s)
        return;
    // Only one of the two code members is set: CodigoExameP for custom exams, CodigoExame for
    // built-in ones. The value comes from the chart button's tag.
    TfrmAcompanhamentoGrafico* g = ui::createOnce(frmAcompanhamentoGrafico, this);
    (Personalizados ? g->CodigoExameP : g->CodigoExame) = ui::tag(s->btnGrafExame);
    ui::showModal(g);
}

void TfrmConsultas::ReferenciaExame(bool Personalizados, int Slot)
{
    const TSlotExame* s = SlotDe(Personalizados, Slot);
    if (!s)
        return;
    TfrmExamesRef* ref = ui::createOnce(frmExamesRef, this);
    // The exam's references are loaded before the window opens modally; the code comes from the
    // reference button's tag.
    try {
        if (Personalizados)
            ref->MostraExameP(ui::tag(s->btnRefExame));
        else
            ref->MostraExame(ui::tag(s->btnRefExame));
    } catch (...) {
        delete ref; // never shown
        throw;
    }
    ui::showModal(ref);
}

void TfrmConsultas::btnExamesClick()
{
    ImprimeExames(false);
}

// ---- Custom exams ----------------------------------------------------------

void TfrmConsultas::MontaExamesP()
{
    // The definitions and their reference rows are read once: the slots
    // evaluate every value from them.
    m_examesP.clear();
    // Definitions come in code order, so the r-th record is bound to slot r + 1.
    qryAuxiliar.setSql(QStringLiteral("SELECT * FROM EXAMESP ORDER BY EXP_COD__"));
    qryAuxiliar.open();
    const int n = qryAuxiliar.recordCount();
    MontaPaginasExames(true, n);
    ExamesVinculadosP = n;
    int r = 0;
    // Every definition is stored in m_examesP under its code, and CarregaReferenciasP evaluates
    // against it.
    for (qryAuxiliar.first(); !qryAuxiliar.eof(); qryAuxiliar.next(), ++r) {
        exames::ExamePersonalizado e;
        e.codigo = qryAuxiliar[QStringLiteral("EXP_COD__")].asInteger();
        e.nome = qryAuxiliar[QStringLiteral("EXP_NOM__")].asString();
        e.unidade = qryAuxiliar[QStringLiteral("EXP_UNI__")].asString();
        const db::Field sexo = qryAuxiliar[QStringLiteral("EXP_SEX__")];
        const db::Field idade = qryAuxiliar[QStringLiteral("EXP_IDA__")];
        // A missing answer matches neither choice: no reference.
        e.variaSexo = sexo.isNull() ? -1 : sexo.asInteger();
        e.variaIdade = idade.isNull() ? -1 : idade.asInteger();
        m_examesP.insert(e.codigo, e);
        vinculaSlot(SlotsExamesP[size_t(r)], e.codigo, e.nome, e.unidade);
    }
    qryAuxiliar.close();
    // With no custom exams, the reference rows are never read.
    if (n == 0)
        return;
    // Rows are ordered by exam and then by their own code, so each exam's reference list is
    // appended in that order.
    qryAuxiliar.setSql(QStringLiteral("SELECT * FROM EXAMESP_REF ORDER BY EXR_EXA__, EXR_COD__"));
    qryAuxiliar.open();
    for (qryAuxiliar.first(); !qryAuxiliar.eof(); qryAuxiliar.next()) {
        auto it = m_examesP.find(qryAuxiliar[QStringLiteral("EXR_EXA__")].asInteger());
        // Reference rows whose exam is not among the definitions read above are skipped.
        if (it == m_examesP.end())
            continue;
        // All six reference columns are kept as strings.
        it->referencias.append({qryAuxiliar[QStringLiteral("EXR_SEX__")].asString(),
                                qryAuxiliar[QStringLiteral("EXR_IDA_1")].asString(),
                                qryAuxiliar[QStringLiteral("EXR_IDA_2")].asString(),
                                qryAuxiliar[QStringLiteral("EXR_REF__")].asString(),
                                qryAuxiliar[QStringLiteral("EXR_VAL_1")].asString(),
                                qryAuxiliar[QStringLiteral("EXR_VAL_2")].asString()});
    }
    qryAuxiliar.close();
}

void TfrmConsultas::CorrigeEstadoExamesP(bool Editando, const QColor& Cor)
{
    corrigeEstado(SlotsExamesP, ExamesVinculadosP, Editando, Cor);
}

void TfrmConsultas::SelecionaExamesP(int Consulta)
{
    if (ExamesVinculadosP == 0)
        return;
    carregaValores(qryValoresExamesP, Consulta, SlotsExamesP, ExamesVinculadosP,
                   [this](const TSlotExame& s, double valor) { CarregaReferenciasP(s.Exame(), s.Numero, valor); });
}

void TfrmConsultas::AtualizaExamesP(int Consulta)
{
    if (ExamesVinculadosP == 0)
        return;
    // A custom exam removed on another workstation since the window was
    // made has taken its values with it; its slot is not written back.
    QSet<int> existentes;
    // The codes that exist right now are read in the same query just before writing. A slot whose
    // code is missing from them is not written.
    qryAuxiliar.setSql(QStringLiteral("SELECT EXP_COD__ FROM EXAMESP"));
    qryAuxiliar.open();
    for (qryAuxiliar.first(); !qryAuxiliar.eof(); qryAuxiliar.next())
        existentes.insert(qryAuxiliar[QStringLiteral("EXP_COD__")].asInteger());
    qryAuxiliar.close();
    gravaValores(Transacao,
                 QStringLiteral("UPDATE OR INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) "
                                "VALUES (:CONSULTA, :EXAME, :VALOR) MATCHING (CEP_CON__, CEP_EXA__)"),
                 Consulta, SlotsExamesP, ExamesVinculadosP, [&existentes](int exame) { return existentes.contains(exame); });
}

void TfrmConsultas::LimpaExamesP()
{
    limpa(SlotsExamesP, ExamesVinculadosP);
}

QWidget* TfrmConsultas::PrimeiroCampoExamesP() const
{
    return ExamesVinculadosP > 0 ? SlotsExamesP.front().txtValExame : nullptr;
}

void TfrmConsultas::CarregaReferenciasP(int Exame, int Slot, double Valor)
{
    if (Slot < 1 || Slot > int(SlotsExamesP.size()))
        return;
    // An exam code missing from m_examesP is evaluated against a default ExamePersonalizado, which
    // has an empty reference list.
    const auto it = m_examesP.constFind(Exame);
    const exames::ExamePersonalizado semReferencia;
    MostraAvaliacao(SlotsExamesP[size_t(Slot - 1)],
                    exames::AvaliaExamePersonalizado(it == m_examesP.constEnd() ? semReferencia : *it, txtSexo->text(),
                                                     IdadeConsulta(), Valor));
}

void TfrmConsultas::txtValExameP01Exit(int Slot)
{
    SaiExame(true, Slot);
}

void TfrmConsultas::txtValExameP01Enter(int Slot)
{
    EntraExame(true, Slot);
}

void TfrmConsultas::btnGrafExameP01Click(int Slot)
{
    GraficoExame(true, Slot);
}

void TfrmConsultas::btnRefExameP01Click(int Slot)
{
    ReferenciaExame(true, Slot);
}

void TfrmConsultas::btnExamesPClick()
{
    ImprimeExames(true);
}

// ---- The printed table -----------------------------------------------------

void TfrmConsultas::MontaRelatorioExames()
{
    using namespace report;
    // Both sub-tabs print through this one report; only the rows of qryRelExames differ.
    relatorio::AplicaMoldura(frxExames, relatorio::VarianteMoldura::RetratoExames);
    frxExames.setPasses(Report::Passes::Two);
    // The report reads qryRelExames itself through this source, so it sees whatever rows
    // AbreRelacaoExames has left open at print time.
    frxExames.addSource(QStringLiteral("qryRelExames"), std::make_shared<QuerySource>(qryRelExames));
    CrossTab& t = frxExames.page().body().addCrossTab(QStringLiteral("qryRelExames"));
    // The cross table is built from the EXAME, DATA and VALOR columns that both queries of
    // AbreRelacaoExames produce.
    t.setFields(QStringLiteral("EXAME"), QStringLiteral("DATA"), QStringLiteral("VALOR"));
    t.setFont(Font(QStringLiteral("Arial"), 7));
    t.rowHeaderStyle.hAlign = HAlign::Right;
    t.columnHeaderStyle.hAlign = HAlign::Center;
    t.cellStyle.hAlign = HAlign::Right;
    t.framed = true;
    t.gapBefore = 2;
}

bool TfrmConsultas::AbreRelacaoExames(bool Personalizados)
{
    // The shared query is closed before its SQL is replaced.
    qryRelExames.close();
    // Within a date the later consultation comes last, so its value is the
    // one the table shows; the exams keep their order.
    qryRelExames.setSql(
        Personalizados
            ? QStringLiteral("SELECT CON_DAT__ AS DATA, EXP_NOM__  || COALESCE(' (' || EXP_UNI__ || ')', '') AS EXAME, "
                             "CEP_VAL__ AS VALOR FROM CONSULTAS INNER JOIN CONSULTAS_EXAMESP ON (CON_COD__ = CEP_CON__) "
                             "INNER JOIN EXAMESP ON (CEP_EXA__ = EXP_COD__) "
                             "WHERE CON_PAC__ = :PACIENTE ORDER BY CON_DAT__, CON_COD__, EXP_COD__")
            : QStringLiteral("SELECT CON_DAT__ AS DATA, EXA_DES__  || COALESCE(' (' || EXA_UNI__ || ')', '') AS EXAME, "
                             "CEX_VAL__ AS VALOR FROM CONSULTAS INNER JOIN CONSULTAS_EXAMES ON (CON_COD__ = CEX_CON__) "
                             "INNER JOIN EXAMES ON (CEX_EXA__ = EXA_COD__) "
                             "WHERE CON_PAC__ = :PACIENTE AND EXA_EXI__ = 'S' ORDER BY CON_DAT__, CON_COD__, EXA_COD__"));
    // Rows are limited to the current patient's consultations.
    qryRelExames.setParam(QStringLiteral("PACIENTE"), CodigoPaciente);
    qryRelExames.open();
    // Returns false when the patient has no value for any exam of the chosen kind.
    return !qryRelExames.isEmpty();
}

void TfrmConsultas::ImprimeExames(bool Personalizados)
{
    // Fecha closes qryRelExames on every way out of this function: the early return, normal
    // completion after the modal print window, or an exception.
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.close(); }
    } fecha{qryRelExames};
    // With no rows, the user is told there are no exams and no print window opens.
    if (!AbreRelacaoExames(Personalizados)) {
        ui::informacao(QStringLiteral("Não existe nenhum Exame."));
        return;
    }
    ui::createOnce(frmImprimir, this);
    // The print window is given the exam report, which reads the still-open query while the window
    // is shown.
    frmImprimir->frxRelatorio = &frxExames;
    ui::showModal(frmImprimir);
}
