/*
 * The dialog keeps the PRATOPRONTO dish list: a group, a dish, a measure and calories are typed
 * and added, and a double-click deletes a row. Every insert or delete commits its own Transacao at
 * once and then reopens the list. F2 on the group field opens the group registry and reloads the
 * groups. The print button hands frxPronto, built once at construction over the same query, to the
 * print dialog.
 */
#include "consultation/plano/untPratosProntos.h"

#include "app/comum/untImprimir.h"
#include "app/comum/untManutencaoCadastros.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

TfrmPratosProntos* frmPratosProntos = nullptr;

namespace {

QPushButton* botao(const char* nome, const QString& texto, QWidget* parent)
{
    return ui::smallButton(QString::fromLatin1(nome), texto, parent, 30);
}

} // namespace

TfrmPratosProntos::TfrmPratosProntos(QWidget* parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                             | Qt::MSWindowsFixedSizeDialogHint),
      Transacao(sessao->BancoDeDados),
      qryPratosProntos(Transacao, QStringLiteral("select * from PRATOPRONTO order by pra_gru__, pra_pra__")),
      qryAuxiliar(Transacao),
      dtsPratosProntos(qryPratosProntos)
{
    setObjectName(QStringLiteral("frmPratosProntos"));
    setWindowTitle(QStringLiteral("Cadastro para o cardápio de Pratos Prontos Personalisado"));
    setFixedSize(720, 540);

    auto* layout = new QVBoxLayout(this);
    auto* entrada = new QGridLayout;
    const auto rotulo = [this](const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    txtLinha = new ui::PickList(this);
    txtLinha->setObjectName(QStringLiteral("txtLinha"));
    txtLinha->setToolTip(QStringLiteral("F2: cadastro de grupos"));
    ui::setFieldColor(txtLinha, QColor(255, 255, 225)); // light yellow
    // The filter catches F2 on this field (see eventFilter).
    txtLinha->installEventFilter(this);
    txtPrato = new ui::UpperLineEdit(this);
    txtPrato->setObjectName(QStringLiteral("txtPrato"));
    txtMedida = new ui::UpperLineEdit(this);
    txtMedida->setObjectName(QStringLiteral("txtMedida"));
    txtCalorias = new ui::NumberEdit(this);
    txtCalorias->setObjectName(QStringLiteral("txtCalorias"));
    txtCalorias->setDecimals(2);
    txtCalorias->setFixedWidth(90);
    btnAdicionar = botao("btnAdicionar", QStringLiteral("Adicionar Prato"), this);
    ui::setTag(btnAdicionar, ui::NoEnterAdvance); // Enter presses it
    entrada->addWidget(rotulo(QStringLiteral("Grupo:")), 0, 0);
    entrada->addWidget(txtLinha, 0, 1, 1, 3);
    entrada->addWidget(rotulo(QStringLiteral("Prato:")), 1, 0);
    entrada->addWidget(txtPrato, 1, 1, 1, 3);
    entrada->addWidget(rotulo(QStringLiteral("Medida:")), 2, 0);
    entrada->addWidget(txtMedida, 2, 1);
    entrada->addWidget(rotulo(QStringLiteral("Cal.:")), 2, 2);
    entrada->addWidget(txtCalorias, 2, 3);
    entrada->addWidget(btnAdicionar, 3, 3);
    entrada->setColumnStretch(1, 1);
    layout->addLayout(entrada);

    lblExcluir = new QLabel(QStringLiteral("Para excluir um item, de um duplo clique no prato desejado."), this);
    lblExcluir->setObjectName(QStringLiteral("lblExcluir"));
    layout->addWidget(lblExcluir);

    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // Calorias is right-aligned like the numbers in the report.
    dtsPratosProntos.setColumns({
        {QStringLiteral("PRA_GRU__"), QStringLiteral("Grupo")},
        {QStringLiteral("PRA_PRA__"), QStringLiteral("Prato")},
        {QStringLiteral("PRA_MED__"), QStringLiteral("Medida")},
        {QStringLiteral("PRA_CAL__"), QStringLiteral("Calorias"), {}, direita},
    });
    grdPratos = new QTableView(this);
    grdPratos->setObjectName(QStringLiteral("grdPratos"));
    ui::bindGridToQuery(grdPratos, dtsPratosProntos);
    grdPratos->horizontalHeader()->resizeSection(0, 140);
    grdPratos->horizontalHeader()->resizeSection(1, 280);
    grdPratos->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdPratos, 1);

    auto* botoes = new QHBoxLayout;
    btnPronto = botao("btnPronto", QStringLiteral("Imprimir Relação de Alimentos Prontos"), this);
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"), this);
    botoes->addWidget(btnPronto, 1);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);

    ui::connectClick(btnAdicionar, this, &TfrmPratosProntos::btnAdicionarClick);
    ui::connectClick(btnPronto, this, &TfrmPratosProntos::btnProntoClick);
    ui::connectClick(btnFechar, this, &TfrmPratosProntos::btnFecharClick);
    connect(grdPratos, &QTableView::doubleClicked, this, ui::guarded([this] { grdPratosDblClick(); }));
    ui::installEnterAsTab(this);
    // The report is built once here; since it reads qryPratosProntos, it prints the rows open at
    // print time.
    MontaRelatorio();

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    ui::keepPlacement(this, ui::KeepPosition);
    ui::runGuarded([this] { FormCreate(); });
}

TfrmPratosProntos::~TfrmPratosProntos()
{
    if (frmPratosProntos == this)
        frmPratosProntos = nullptr;
}

void TfrmPratosProntos::FormCreate()
{
    qryPratosProntos.open();
    CarregarGrupo();
    // A new dish goes into group "GERAL" until another group is picked.
    txtLinha->setStoredText(QStringLiteral("GERAL"));
}

void TfrmPratosProntos::CarregarGrupo()
{
    // The choices are the descriptions stored in the PRATOPRONTO_GRUPO registry.
    txtLinha->setItems(DescricoesCadastro(Transacao, QStringLiteral("PRATOPRONTO_GRUPO")));
}

void TfrmPratosProntos::ReabreLista()
{
    // Close and open again so the committed insert or delete shows up in the grid.
    qryPratosProntos.close();
    qryPratosProntos.open();
}

void TfrmPratosProntos::txtLinhaF2()
{
    // After the registry window the group list is reloaded, so a new or renamed group can be
    // picked at once.
    ManutencaoCadastro(this, QStringLiteral("PRATOPRONTO_GRUPO"), txtLinha, [this] { CarregarGrupo(); });
}

bool TfrmPratosProntos::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes F2, so the pick list does not also handle the key.
    if (watched == txtLinha && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        ui::runGuarded([this] { txtLinhaF2(); });
        return true;
    }
    return ui::Dialog::eventFilter(watched, event);
}

void TfrmPratosProntos::btnAdicionarClick()
{
    const struct {
        bool invalido;
        const char* mensagem;
        QWidget* campo;
    } verificacoes[] = {
        {txtLinha->storedText().trimmed().isEmpty(), "Grupo Inválido ou não Informado.", txtLinha},
        {txtPrato->text().trimmed().isEmpty(), "Prato Inválido ou não Informado.", txtPrato},
        {txtMedida->text().trimmed().isEmpty(), "Medida Inválida ou não Informada.", txtMedida},
        {!(txtCalorias->value() > 0), "Calorias Inválida ou não Informada.", txtCalorias},
    };
    // The checks run in order, and only the first failure is reported, with focus on its field.
    // Nothing is saved; a calorie value of 0 or below fails.
    for (const auto& v : verificacoes) {
        if (v.invalido) {
            ui::informacao(QString::fromUtf8(v.mensagem), this);
            v.campo->setFocus();
            return;
        }
    }
    qryAuxiliar.setSql(QStringLiteral("INSERT INTO PRATOPRONTO (PRA_PRA__, PRA_MED__, PRA_CAL__, PRA_GRU__) "
                                      "VALUES (:PRA_PRA__, :PRA_MED__, :PRA_CAL__, :PRA_GRU__)"));
    qryAuxiliar.setParam(QStringLiteral("PRA_PRA__"), txtPrato->text());
    qryAuxiliar.setParam(QStringLiteral("PRA_MED__"), txtMedida->text());
    // The nearest whole number, halves away from zero (250,5 is 251).
    qryAuxiliar.setParam(QStringLiteral("PRA_CAL__"), int(ui::roundHalfAwayFromZero(txtCalorias->value(), 0)));
    qryAuxiliar.setParam(QStringLiteral("PRA_GRU__"), txtLinha->storedText());
    qryAuxiliar.exec();
    // Each dish is committed on its own.
    Transacao.commit();
    txtPrato->clear();
    txtMedida->clear();
    // The group is kept, so the next dish goes into the same group.
    txtCalorias->setValue(0);
    ReabreLista();
    txtLinha->setFocus();
}

void TfrmPratosProntos::grdPratosDblClick()
{
    // Does nothing when there is no current row.
    if (!qryPratosProntos.isOpen() || qryPratosProntos.isEmpty() || qryPratosProntos.recNo() < 0)
        return;
    if (!ui::pergunta(QStringLiteral("Tem certeza que deseja remover o prato selecionado?"), ui::caption::ConfirmeExclusao,
                      this))
        return;
    const db::Query& q = qryPratosProntos;
    // The key is read before the fields are filled and the row deleted, since the reopen moves the
    // cursor.
    const QVariant chave = q[QStringLiteral("PRA_COD__")].value();
    // The deleted dish's values stay in the fields, so "Adicionar Prato" can add it again, with
    // changes if needed.
    txtPrato->setText(q[QStringLiteral("PRA_PRA__")].asString());
    txtMedida->setText(q[QStringLiteral("PRA_MED__")].asString());
    txtCalorias->setValue(q[QStringLiteral("PRA_CAL__")].asDouble());
    txtLinha->setStoredText(q[QStringLiteral("PRA_GRU__")].asString());
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM PRATOPRONTO WHERE PRA_COD__ = :PRA_COD__"),
                       {{QStringLiteral("PRA_COD__"), chave}});
    Transacao.commit();
    ReabreLista();
    txtLinha->setFocus();
}

void TfrmPratosProntos::MontaRelatorio()
{
    using namespace report;
    relatorio::Moldura m = relatorio::AplicaMoldura(frxPronto, relatorio::VarianteMoldura::Retrato);
    const double w = m.largura;
    const double y = m.yLivre;
    // The title occupies the frame's free space from yLivre + 1; the rule at + 9 and a height of +
    // 10 close the page header below it.
    m.cabecalho->addText(0, y + 1, w, 7, QStringLiteral("PRATOS PRONTOS"))
        .setFont(Font("Arial", 14, true, true)).setHAlign(HAlign::Center);
    m.cabecalho->addHLine(0, y + 9, w);
    m.cabecalho->setHeight(y + 10);
    frxPronto.addSource(QStringLiteral("Pratos"), std::make_shared<QuerySource>(qryPratosProntos, false));
    // One 5-unit line for each dish, under a group header that repeats the three column titles for
    // each PRA_GRU__ value.
    DataBand& d = frxPronto.page().body().addData(QStringLiteral("Pratos"), 5);
    Group& g = d.addGroup(QStringLiteral("PRA_GRU__"));
    g.header.setHeight(13);
    g.header.addText(0, 1, w, 6, QStringLiteral("GRUPO: [Pratos.PRA_GRU__]"))
        .setName(QStringLiteral("grupo")).setFont(Font("Arial", 11, true, true, true));
    const Font titulo("Arial", 9, true);
    g.header.addText(0, 7, 110, 5, QStringLiteral("PRATO")).setFont(titulo);
    g.header.addText(110, 7, 55, 5, QStringLiteral("MEDIDA CASEIRA")).setFont(titulo);
    // The calories column is right-aligned at the page's width, in the grid and in the header.
    g.header.addText(w - 25, 7, 25, 5, QStringLiteral("CALORIAS")).setFont(titulo).setHAlign(HAlign::Right);
    g.footer.setHeight(3).addHLine(0, 1, w);
    const Font linha("Arial", 9);
    d.band.addText(0, 0, 110, 5, QStringLiteral("[PRA_PRA__]")).setName(QStringLiteral("prato")).setFont(linha);
    d.band.addText(110, 0, 55, 5, QStringLiteral("[PRA_MED__]")).setFont(linha);
    d.band.addText(w - 25, 0, 25, 5, QStringLiteral("[PRA_CAL__]")).setFont(linha).setHAlign(HAlign::Right);
    // The disclaimer above the frame's footer text.
    Band& rodape = *m.rodape;
    // Every existing footer element moves 6 units down and the band grows by 6, which frees the
    // top strip where the disclaimer goes at y 0.
    for (auto& e : rodape.elements)
        e->rect.translate(0, 6);
    rodape.setHeight(rodape.height + 6);
    rodape.addText(0, 0, w, 5,
                   QStringLiteral("*** OBS: As informações continas nesse impresso são de responsabilidade total do médico"))
        .setName(QStringLiteral("aviso")).setFont(Font("Arial", 8, true, true));
}

void TfrmPratosProntos::btnProntoClick()
{
    ui::createOnce(frmImprimir, this);
    // The print dialog gets this report and is told it does not belong to a patient.
    frmImprimir->frxRelatorio = &frxPronto;
    frmImprimir->PacienteDoRelatorio = false;
    ui::showModal(frmImprimir);
}

void TfrmPratosProntos::btnFecharClick()
{
    // Result 1 is the only way this dialog ends from its buttons.
    done(1);
}
