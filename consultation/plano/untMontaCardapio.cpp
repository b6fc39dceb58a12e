/*
 * A dialog for editing the menu of one consultation, stored as CONSULTAS_CARDAPIO rows. The rows
 * are listed by food group in a grouped grid, and each row has "Destacar" and "Excluir" ticks that
 * are written to the database at once. From it, the user can save the menu as a list (frmListas),
 * replace it with a saved list, or delete a saved list (both through TfrmManutencaoListas). The
 * menu prints through one of four reports that MontaCardapio lays out once in the constructor. The
 * grid query, the update query and every report source share Transacao. Atualiza commits it and
 * reopens the grid before and after each dialog and before each printout, so every step reads
 * committed data.
 */
#include "consultation/plano/untMontaCardapio.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "consultation/plano/GruposAlimentares.h"
#include "consultation/plano/untListas.h"
#include "consultation/plano/untManutencaoListas.h"
#include "consultation/plano/untPratosProntos.h"
#include "platform/db/RowLock.h"
#include "platform/os/System.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Shared instance pointer; the destructor clears it only when it points at this instance.
TfrmMontaCardapio* frmMontaCardapio = nullptr;

namespace {

// The menu rows with the food and the group title "0n - <group name>".
QString sqlCardapio()
{
    // REF_DES__ is the grouping title. Its prefix expression joins '0', the last digit of
    // ITE_REF__ and ' - ', so ITE_REF__ 13 begins with "03 - ". Ordering by ITE_REF__ first keeps
    // each group's rows together for the grouped grid.
    return QStringLiteral("SELECT M.CAR_COD__, M.CAR_CON__, I.ITE_REF__, %1 AS REF_DES__, "
                          "M.CAR_ITE__, I.ITE_DES__, M.CAR_EXC__, M.CAR_DES__, M.CAR_MOD__ "
                          "FROM CONSULTAS_CARDAPIO M JOIN REFERENCIAS_ITENS I ON I.ITE_COD__ = M.CAR_ITE__ "
                          "WHERE M.CAR_CON__ = :CON_COD__ ORDER BY I.ITE_REF__, I.ITE_DES__")
        .arg(plano::SqlNomeGrupo(QStringLiteral("I.ITE_REF__"), QStringLiteral("'0' || MOD(I.ITE_REF__, 10) || ' - ' || ")));
}

QPushButton* botao(const char* nome, const QString& texto, QWidget* parent)
{
    return ui::smallButton(QString::fromLatin1(nome), texto, parent, 34);
}

} // namespace

// Declaration order builds Transacao first, then the two queries on it, then dtsCardapio over
// datCardapio.
TfrmMontaCardapio::TfrmMontaCardapio(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      datCardapio(Transacao, sqlCardapio()),
      qryAuxiliar(Transacao),
      dtsCardapio(datCardapio)
{
    Pasta = os::programFolder();
    setObjectName(QStringLiteral("frmMontaCardapio"));
    setWindowTitle(QStringLiteral("Composição do Cardápio"));
    setCloseBox(false);
    setFixedSize(760, 620);
    auto* h = new QHBoxLayout(this);
    grdGrade = new ui::GroupedGrid(this);
    grdGrade->setObjectName(QStringLiteral("grdGrade"));
    // Rows with the same REF_DES__ form one collapsible group in the grid.
    dtsCardapio.setGroupField(QStringLiteral("REF_DES__"));
    dtsCardapio.setGroupColors(Qt::black, Qt::white);
    // Ticks in the "Destacar" (CAR_DES__) and "Excluir" (CAR_EXC__) columns arrive at
    // grdGradeCheck through checkChanged.
    dtsCardapio.setColumns({
        {QStringLiteral("ITE_DES__"), QStringLiteral("Item")},
        {QStringLiteral("CAR_DES__"), QStringLiteral("Destacar"), {}, Qt::AlignCenter, {}, false, true},
        {QStringLiteral("CAR_EXC__"), QStringLiteral("Excluir"), {}, Qt::AlignCenter, {}, false, true},
    });
    grdGrade->setGroupedModel(&dtsCardapio);
    grdGrade->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdGrade->header()->resizeSection(1, 70);
    grdGrade->header()->resizeSection(2, 70);
    h->addWidget(grdGrade, 1);
    auto* v = new QVBoxLayout;
    JvXPButton1 = botao("JvXPButton1", QStringLiteral("Salvar Cardápio"), this);
    JvXPButton2 = botao("JvXPButton2", QStringLiteral("Carregar Cardápio"), this);
    JvXPButton3 = botao("JvXPButton3", QStringLiteral("Excluir Cardápio"), this);
    btnPronto = botao("btnPronto", QStringLiteral("Imprimir Relação de Alimentos Prontos"), this);
    btnTaco = botao("btnTaco", QStringLiteral("Tabela TACO"), this);
    btnImprimir2 = botao("btnImprimir2", QStringLiteral("Imprimir Cardápio em 2 páginas"), this);
    btnImprimir1 = botao("btnImprimir1", QStringLiteral("Imprimir Cardápio em 1 página"), this);
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {JvXPButton1, JvXPButton2, JvXPButton3, btnPronto, btnTaco, btnImprimir2, btnImprimir1})
        v->addWidget(b);
    v->addStretch(1);
    v->addWidget(btnFechar);
    h->addLayout(v);

    ui::connectClick(JvXPButton1, this, &TfrmMontaCardapio::JvXPButton1Click);
    ui::connectClick(JvXPButton2, this, &TfrmMontaCardapio::JvXPButton2Click);
    ui::connectClick(JvXPButton3, this, &TfrmMontaCardapio::JvXPButton3Click);
    ui::connectClick(btnPronto, this, &TfrmMontaCardapio::btnProntoClick);
    ui::connectClick(btnTaco, this, &TfrmMontaCardapio::btnTacoClick);
    ui::connectClick(btnImprimir2, this, &TfrmMontaCardapio::btnImprimir2Click);
    ui::connectClick(btnImprimir1, this, &TfrmMontaCardapio::btnImprimir1Click);
    ui::connectClick(btnFechar, this, &TfrmMontaCardapio::btnFecharClick);
    // Exceptions that grdGradeCheck rethrows are left to ui::guarded.
    connect(&dtsCardapio, &ui::GroupedModel::checkChanged, this, ui::guarded(this, &TfrmMontaCardapio::grdGradeCheck));

    // The four layouts are built once here. Printing only sets the consultation code on the chosen
    // report.
    MontaCardapio(frxCardapio, Transacao, true, false);
    MontaCardapio(frxCardapioP, Transacao, false, false);
    MontaCardapio(frxCardapio2, Transacao, true, true);
    MontaCardapio(frxCardapio2P, Transacao, false, true);
    ui::keepPlacement(this, ui::KeepPosition);
}

TfrmMontaCardapio::~TfrmMontaCardapio()
{
    // A transaction still open is rolled back with Transacao.
    if (frmMontaCardapio == this)
        frmMontaCardapio = nullptr;
}

void TfrmMontaCardapio::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Only a show the program asks for loads the menu of Consulta.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormActivate(); });
}

void TfrmMontaCardapio::FormActivate()
{
    // Closing before setting the parameter makes a reopen read the current Consulta. The reopened
    // grid starts with every group expanded.
    datCardapio.close();
    datCardapio.setParam(QStringLiteral("CON_COD__"), Consulta);
    datCardapio.open();
    grdGrade->expandAllGroups();
}

void TfrmMontaCardapio::Atualiza()
{
    // The commit ends the transaction's work, so the reopen in FormActivate reads what is now
    // stored, including other workstations' changes.
    Transacao.commit();
    FormActivate();
}

void TfrmMontaCardapio::grdGradeCheck(int linha, const QString& campo, bool marcado)
{
    // Ticks on rows outside the open result are ignored.
    if (!datCardapio.isOpen() || linha < 0 || linha >= datCardapio.recordCount())
        return;
    // Only the two flag columns pass, so campo, which is put into the SQL text by arg, is always
    // one of those two column names.
    if (campo != QLatin1String("CAR_EXC__") && campo != QLatin1String("CAR_DES__"))
        return;
    // The row's CAR_COD__ picks the single record to update.
    const int codigo = datCardapio.fieldAt(linha, datCardapio.fieldIndex(QStringLiteral("CAR_COD__"))).asInteger();
    // Only the flag ticked is written, and at once: the other flag of the
    // row stays as stored (another workstation may have changed it since
    // the grid was read), and a lost connection loses no tick. A tick the
    // row refuses (held elsewhere, the server away) shows what is stored.
    try {
        qryAuxiliar.setSql(QStringLiteral("UPDATE CONSULTAS_CARDAPIO SET %1 = :VALOR WHERE CAR_COD__ = :OLD_CAR_COD__").arg(campo));
        qryAuxiliar.setParam(QStringLiteral("VALOR"), marcado ? 1 : 0);
        qryAuxiliar.setParam(QStringLiteral("OLD_CAR_COD__"), codigo);
        qryAuxiliar.exec();
        // The tick is committed without the full commit and reopen of Atualiza, so the grid stays
        // as it is.
        Transacao.commitRetaining();
    } catch (...) {
        // The error is captured before MostraGravado runs and rethrown afterwards, so the caller
        // still sees it. !marcado is the state the box had before the tick.
        const std::exception_ptr erro = std::current_exception();
        MostraGravado(linha, codigo, campo, !marcado);
        std::rethrow_exception(erro);
    }
}

void TfrmMontaCardapio::MostraGravado(int linha, int codigo, const QString& campo, bool anterior)
{
    // The previous state is shown first, so it is what remains when the stored flags cannot be
    // read.
    dtsCardapio.showChecked(linha, campo, anterior);
    try {
        // A separate read-only, read-committed transaction reads what is stored right now, apart
        // from Transacao, whose write just failed.
        db::Transaction leitura(Transacao.database(), db::TransactionParams::readOnlyCommitted());
        db::Query q(leitura, QStringLiteral("SELECT CAR_EXC__, CAR_DES__ FROM CONSULTAS_CARDAPIO WHERE CAR_COD__ = :CAR_COD__"));
        q.setParam(QStringLiteral("CAR_COD__"), codigo);
        q.open();
        // When the row is gone, the previous state stays on screen.
        if (q.isEmpty())
            return;
        for (const QString& f : {QStringLiteral("CAR_EXC__"), QStringLiteral("CAR_DES__")})
            dtsCardapio.showChecked(linha, f, q[f].asInteger() == 1);
    } catch (const db::Error&) {
        // The server away: the tick shown goes back to what it was.
    }
}

int TfrmMontaCardapio::ModuloDoCardapio() const
{
    // The module of the first menu row: "A" the adult reports, anything
    // else (an empty menu too) the pediatric ones.
    if (datCardapio.isOpen() && !datCardapio.isEmpty())
        return datCardapio.fieldAt(0, datCardapio.fieldIndex(QStringLiteral("CAR_MOD__"))).asString() == QLatin1String("A");
    // Returns 0 for a closed or empty menu, which selects the pediatric reports.
    return 0;
}

report::Report& TfrmMontaCardapio::RelatorioCardapio(bool duasPaginas)
{
    // Committing and reopening first means both the module check and the report queries see the
    // ticks just made.
    Atualiza();
    const bool adulto = ModuloDoCardapio() == 1;
    // Example: two pages for an adult menu gives frxCardapio2; one page for a pediatric menu gives
    // frxCardapioP.
    report::Report& r = duasPaginas ? (adulto ? frxCardapio2 : frxCardapio2P) : (adulto ? frxCardapio : frxCardapioP);
    // The consultation of the printout: the variable and the group queries.
    r.setVariable(QStringLiteral("CONSULTA"), Consulta);
    // Sets the consultation on the eight sources qryGrupo1..qryGrupo8 that MontaCardapio added; a
    // source of another type is skipped.
    for (int n = 1; n <= 8; ++n)
        if (auto* s = dynamic_cast<report::QuerySource*>(r.source(QStringLiteral("qryGrupo%1").arg(n))))
            s->setParam(QStringLiteral("CON_COD__"), Consulta);
    return r;
}

void TfrmMontaCardapio::Imprime(bool duasPaginas)
{
    report::Report& r = RelatorioCardapio(duasPaginas);
    // The print dialog is created once and reused. It is given the report before it is shown, and
    // the menu is reopened after it closes.
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &r;
    ui::showModal(frmImprimir);
    FormActivate();
}

void TfrmMontaCardapio::btnImprimir1Click()
{
    Imprime(false);
}

void TfrmMontaCardapio::btnImprimir2Click()
{
    Imprime(true);
}

void TfrmMontaCardapio::JvXPButton1Click()
{
    Atualiza();
    // Atualiza has already committed the ticks, so the list dialog saves what is on screen.
    ui::showModalOnce(frmListas, this, [this](TfrmListas& d) {
        d.Consulta = Consulta;
        d.Modulo = Modulo;
    });
    FormActivate();
}

void TfrmMontaCardapio::JvXPButton2Click()
{
    Atualiza();
    TfrmManutencaoListas* d = ui::createOnce(frmManutencaoListas, this);
    d->Modulo = Modulo;
    // -1 accepts every list code from -1 up, standard lists included, while an empty grid's -2 is
    // still refused.
    d->MenorCodigo = -1;
    d->MensagemRecusa = QStringLiteral("Impossível Continuar. Lista Inexistente ou não Selecionada.");
    d->lblOperacao->setText(QStringLiteral("Selecione a Lista a ser Carregada."));
    const int r = ui::showModal(d);
    // Read right after the modal call, while the dialog's query still holds the chosen row.
    const int lista = d->Lista();
    if (r == 1) {
        // The list is held while it is copied: one deleted at another
        // workstation since the dialog read it would empty the menu.
        if (!db::lockRow(Transacao, QStringLiteral("LISTAS"), {{QStringLiteral("LIS_COD__"), lista}})) {
            Atualiza();
            ui::informacao(ListaNaoEncontrada, this);
            return;
        }
        // The current menu rows are deleted, then the list's items are copied in with their flags
        // and module, all in Transacao. The CAST gives the consultation parameter a type in the
        // select list.
        db::Query::execute(Transacao, QStringLiteral("DELETE FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :CONSULTA"),
                           {{QStringLiteral("CONSULTA"), Consulta}});
        db::Query::execute(Transacao,
                           QStringLiteral("INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__) "
                                          "SELECT CAST(:CONSULTA AS INTEGER), ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__ "
                                          "FROM LISTAS_ITENS WHERE ITE_LIS__ = :LISTA"),
                           {{QStringLiteral("CONSULTA"), Consulta}, {QStringLiteral("LISTA"), lista}});
    }
    // Commits the replacement, or the nothing of a cancel, and reopens the grid.
    Atualiza();
}

void TfrmMontaCardapio::JvXPButton3Click()
{
    Atualiza();
    TfrmManutencaoListas* d = ui::createOnce(frmManutencaoListas, this);
    d->Modulo = Modulo;
    // 1 keeps standard lists, and the empty grid, from being deleted.
    d->MenorCodigo = 1;
    d->MensagemRecusa = QStringLiteral("Impossível Continuar. Lista Padrão, Inexistente ou não Selecionada.");
    d->lblOperacao->setText(QStringLiteral("Selecione a Lista a ser Excluida."));
    const int r = ui::showModal(d);
    const int lista = d->Lista();
    if (r == 1) {
        // Its items go with it (cascade); templates that name it keep the code.
        db::Query excluir(Transacao, QStringLiteral("DELETE FROM LISTAS WHERE LIS_COD__ = :LISTA"));
        excluir.setParam(QStringLiteral("LISTA"), lista);
        excluir.exec();
        // No row deleted means the list no longer exists, for example because another workstation
        // deleted it after the dialog read it.
        if (excluir.rowsAffected() == 0) {
            Atualiza();
            ui::informacao(ListaNaoEncontrada, this);
            return;
        }
    }
    Atualiza();
}

void TfrmMontaCardapio::btnProntoClick()
{
    // The dialog is created once and reused; the menu is reopened afterwards.
    ui::showModalOnce(frmPratosProntos, this);
    FormActivate();
}

void TfrmMontaCardapio::btnTacoClick()
{
    // Nothing happens when the document is missing or cannot be opened.
    os::openProgramFile(QStringLiteral("taco_versao2.pdf"), Pasta);
}

void TfrmMontaCardapio::btnFecharClick()
{
    // Closing commits any pending work before ending the dialog with 1.
    Transacao.commit();
    done(1);
}

// Lays out one report: eight data sources, then pages of two subreport columns. Each column holds
// a title band for each group, a data band with a header row, and a spacer band.
void TfrmMontaCardapio::MontaCardapio(report::Report& r, db::Transaction& transacao, bool adulto, bool duasPaginas)
{
    using namespace report;
    relatorio::OpcoesMoldura opcoes;
    opcoes.etiqueta.clear();
    // Two pages print landscape with their own margins; one page keeps the default options.
    if (duasPaginas) {
        opcoes.orientacao = QPageLayout::Landscape;
        opcoes.margens = QMarginsF(10, 5, 10, 5);
    }
    r.setVariable(QStringLiteral(" DADOS"), QString());
    // CONSULTA 0 stands until RelatorioCardapio sets the real code before printing.
    r.setVariable(QStringLiteral("CONSULTA"), 0);
    for (int n = 1; n <= 8; ++n) {
        // plano::CodigoGrupo gives the ITE_REF__ value of group n; the second argument selects the
        // pediatric groups.
        const int grupo = plano::CodigoGrupo(n, !adulto);
        // Each source lists one group's items of the consultation that are not ticked "Excluir",
        // ordered by description. CON_COD__ stays 0 until print time.
        auto fonte = std::make_shared<QuerySource>(
            transacao,
            QStringLiteral("SELECT I.ITE_DES__, I.ITE_PES__, I.ITE_POR__, M.CAR_DES__ FROM CONSULTAS_CARDAPIO M "
                           "JOIN REFERENCIAS_ITENS I ON I.ITE_COD__ = M.CAR_ITE__ "
                           "WHERE M.CAR_CON__ = :CON_COD__ AND M.CAR_EXC__ = 0 AND I.ITE_REF__ = :GRUPO ORDER BY I.ITE_DES__"),
            QList<QPair<QString, QVariant>>{{QStringLiteral("CON_COD__"), 0}, {QStringLiteral("GRUPO"), grupo}});
        r.addSource(QStringLiteral("qryGrupo%1").arg(n), fonte);
    }
    // Two pages give a larger font (9 against 7) and taller rows (5 against 4).
    const double tamanho = duasPaginas ? 9 : 7;
    const double linha = duasPaginas ? 5 : 4;
    // One page: left 01, 02, 03, 07, right 04, 05, 06, 08. Two pages: 01, 02 | 04, 08, then 03, 07 | 05, 06.
    const QList<QList<QList<int>>> paginas = duasPaginas
                                                 ? QList<QList<QList<int>>>{{{1, 2}, {4, 8}}, {{3, 7}, {5, 6}}}
                                                 : QList<QList<QList<int>>>{{{1, 2, 3, 7}, {4, 5, 6, 8}}};
    for (int p = 0; p < paginas.size(); ++p) {
        // Every page after the first is added explicitly before its frame is applied.
        if (p > 0)
            r.addPage();
        relatorio::Moldura m = relatorio::AplicaMoldura(r, relatorio::VarianteMoldura::Cardapio, opcoes, p);
        const double w = m.largura;
        // Two equal columns with a 4-unit gap: a frame width of 190 gives columns of 93, the
        // second starting at 97.
        const double coluna = (w - 4) / 2;
        Band& corpo = m.pagina->body().addBand(1);
        for (int c = 0; c < 2; ++c) {
            SubReport& sub = corpo.addSubReport(c * (coluna + 4), 0, coluna);
            for (int n : paginas[p][c]) {
                const int grupo = plano::CodigoGrupo(n, !adulto);
                const bool semCor = !adulto && n == 1; // the pediatric group 01 stays white
                // The title band is two text lines plus 2, e.g. 12 for two pages (5 × 2 + 2).
                Band& titulo = sub.body().addBand(linha * 2 + 2);
                // Example: adult group 3 reads "GRUPO 03 - [qryConfig.CON_G03_A]" with the
                // calories of one portion from plano::CaloriasPorcao.
                Text& t = titulo.addText(0, 1, coluna, linha * 2,
                                         QStringLiteral("GRUPO 0%1 - [qryConfig.CON_G0%1_%2]\n1 PORÇÃO = %3 CALORIAS")
                                             .arg(n)
                                             .arg(QLatin1Char(adulto ? 'A' : 'P'))
                                             .arg(plano::CaloriasPorcao(n, !adulto)));
                t.setName(QStringLiteral("tituloGrupo%1").arg(n)).setFont(Font("Arial", tamanho, true))
                    .setAlign(HAlign::Center, VAlign::Center).setFrame(Frame::All);
                // Group colours come from relatorio::FundoPorGrupo; pediatric group 01 is left
                // uncoloured.
                if (!semCor)
                    relatorio::FundoPorGrupo(t, [grupo](const Context&) { return grupo; });
                DataBand& d = sub.body().addData(QStringLiteral("qryGrupo%1").arg(n), linha);
                Band& cab = d.header();
                cab.setHeight(linha);
                // Adult: measure 34 %, grams 14 %, name the remaining 52 %. Pediatric: measure 44
                // %, no grams, name 56 %. Example: a 93-wide adult column gives name 48.36,
                // measure 31.62 and grams 13.02.
                const double wMedida = adulto ? coluna * 0.34 : coluna * 0.44;
                const double wGramas = adulto ? coluna * 0.14 : 0;
                const double wNome = coluna - wMedida - wGramas;
                QList<Text*> titulos;
                titulos << &cab.addText(0, 0, wNome, linha, QStringLiteral("ALIMENTOS"));
                titulos << &cab.addText(wNome, 0, wMedida, linha, QStringLiteral("MEDIDA CASEIRA"));
                if (adulto)
                    titulos << &cab.addText(wNome + wMedida, 0, wGramas, linha, QStringLiteral("GRAMAS")).setHAlign(HAlign::Right);
                for (Text* x : titulos) {
                    x->setFont(Font("Arial", tamanho, true));
                    if (!semCor)
                        relatorio::FundoPorGrupo(*x, [grupo](const Context&) { return grupo; });
                }
                // Long names and measures wrap and the row grows with them;
                // a silver box under the row reaches its bottom, so a
                // highlighted row is silver throughout.
                d.band.addRect(0, 0, wNome + wMedida + wGramas, linha)
                    .setFill(QColor(192, 192, 192)).setPen(0, Qt::transparent).setStretch(Stretch::ToBand)
                    .setName(QStringLiteral("destaque"))
                    .setPrintIf([](const Context& ctx) { return ctx.value(QStringLiteral("CAR_DES__")).toInt() == 1; });
                // destaque makes a cell wrap and grow with its text, and fills it silver when the
                // row's CAR_DES__ is 1.
                const auto destaque = [](Text& x) {
                    x.setWordWrap(true).setStretch(Stretch::Grow);
                    x.onBeforePrint([](TextPrint& tp, const Context& ctx) {
                        if (ctx.value(QStringLiteral("CAR_DES__")).toInt() == 1)
                            tp.style.fill = QColor(192, 192, 192); // silver
                    });
                };
                Text& nome = d.band.addText(0, 0, wNome, linha, QStringLiteral("[ITE_DES__]"));
                nome.setName(QStringLiteral("alimento")).setFont(Font("Arial", tamanho));
                destaque(nome);
                Text& medida = d.band.addText(wNome, 0, wMedida, linha, QStringLiteral("[ITE_POR__]"));
                medida.setName(QStringLiteral("medida")).setFont(Font("Arial", tamanho));
                destaque(medida);
                if (adulto) {
                    Text& gramas = d.band.addText(wNome + wMedida, 0, wGramas, linha, QStringLiteral("[ITE_PES__]"));
                    gramas.setName(QStringLiteral("gramas")).setFont(Font("Arial", tamanho)).setHAlign(HAlign::Right)
                        .setFormat(Format::number(2));
                    destaque(gramas);
                }
                // A 2-unit empty band separates one group from the next within a column.
                sub.body().addBand(2);
            }
        }
    }
}
