/*
 * Keeps the bank of reusable text items in RECEITAS, each filed under a group from RECEITAS_GRUPO,
 * and reads and writes them all through the dialog's own transaction. Adding or removing an item
 * commits at once and then rereads the grid, so the list shows what was just stored. Choosing an
 * item appends its text to the open document editor through frmReceitas and closes with result 1.
 * The group field is filled from the group table, and F2 on it opens that table's maintenance
 * dialog, after which the group list is read again.
 */
#include "app/untReceitasCadastro.h"

#include "app/comum/untManutencaoCadastros.h"
#include "app/sessao/Sessao.h"
#include "app/untReceitas.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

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

TfrmReceiasCadastro* frmReceiasCadastro = nullptr;

TfrmReceiasCadastro::TfrmReceiasCadastro(QWidget* parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      Transacao(sessao->BancoDeDados),
      qryReceitas(Transacao, QStringLiteral("select * from RECEITAS order by REC_GRU__, REC_COD__")),
      dtsReceitas(qryReceitas),
      qryGrupos(Transacao, QStringLiteral("SELECT * FROM RECEITAS_GRUPO ORDER BY DESCRICAO"))
{
    setObjectName(QStringLiteral("frmReceiasCadastro"));
    setWindowTitle(QStringLiteral("Cadastro e Seleção de Impressos"));
    setCloseBox(false); // no system menu: only "Fechar" closes it
    setFixedSize(760, 600);

    auto* layout = new QVBoxLayout(this);
    auto* entrada = new QGridLayout;
    auto* lblGrupo = new QLabel(QStringLiteral("Grupo:"), this);
    lblGrupo->setObjectName(QStringLiteral("lblGrupo"));
    txtLinha = new ui::PickList(this);
    txtLinha->setObjectName(QStringLiteral("txtLinha"));
    txtLinha->setToolTip(QStringLiteral("F2: cadastro de grupos"));
    // Sends the pick list's events through eventFilter, where F2 is taken for the group
    // maintenance.
    txtLinha->installEventFilter(this);
    lblGrupo->setBuddy(txtLinha);
    entrada->addWidget(lblGrupo, 0, 0);
    entrada->addWidget(txtLinha, 0, 1);
    txtReceita = new ui::Memo(this);
    txtReceita->setObjectName(QStringLiteral("txtReceita"));
    txtReceita->setFixedHeight(110);
    entrada->addWidget(txtReceita, 1, 0, 1, 3);
    btnAdicionar = new QPushButton(QStringLiteral("Adicionar Item"), this);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar->setAutoDefault(false);
    ui::setTag(btnAdicionar, ui::NoEnterAdvance); // Enter presses it
    entrada->addWidget(btnAdicionar, 0, 2);
    entrada->setColumnStretch(1, 1);
    layout->addLayout(entrada);

    lblExcluir = new QLabel(QStringLiteral("Para excluir de um duplo clique no item desejado."), this);
    lblExcluir->setObjectName(QStringLiteral("lblExcluir"));
    layout->addWidget(lblExcluir);

    dtsReceitas.setColumns({
        {QStringLiteral("REC_GRU__"), QStringLiteral("Grupo"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("REC_REC__"), QStringLiteral("Impresso"), {}, Qt::AlignLeft | Qt::AlignVCenter},
    });
    grdReceitas = new QTableView(this);
    grdReceitas->setObjectName(QStringLiteral("grdReceitas"));
    ui::bindGridToQuery(grdReceitas, dtsReceitas);
    grdReceitas->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdReceitas->verticalHeader()->setDefaultSectionSize(30);
    grdReceitas->horizontalHeader()->resizeSection(0, 160);
    grdReceitas->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdReceitas, 1);

    auto* botoes = new QHBoxLayout;
    btnInserir = new QPushButton(QStringLiteral("Inserir Item Selecionada no Impresso"), this);
    btnInserir->setObjectName(QStringLiteral("btnInserir"));
    btnInserir->setAutoDefault(false);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    botoes->addWidget(btnInserir, 1);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);

    ui::connectClick(btnAdicionar, this, &TfrmReceiasCadastro::btnAdicionarClick);
    ui::connectClick(btnInserir, this, &TfrmReceiasCadastro::btnInserirClick);
    ui::connectClick(btnFechar, this, &TfrmReceiasCadastro::btnFecharClick);
    // The double click is the delete gesture that lblExcluir announces.
    connect(grdReceitas, &QTableView::doubleClicked, this, ui::guarded([this] { grdReceitasDblClick(); }));
    ui::installEnterAsTab(this);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // FormCreate runs last, once the widgets it fills exist.
    ui::runGuarded([this] { FormCreate(); });
}

TfrmReceiasCadastro::~TfrmReceiasCadastro()
{
    if (frmReceiasCadastro == this)
        frmReceiasCadastro = nullptr;
}

void TfrmReceiasCadastro::FormCreate()
{
    // The transaction must be started before the queries bound to it are opened.
    Transacao.start();
    qryReceitas.open();
    CarregaGrupos();
    // Presets the group to GERAL, so a new item has a group even when none is chosen.
    txtLinha->setStoredText(QStringLiteral("GERAL"));
}

void TfrmReceiasCadastro::CarregaGrupos()
{
    QStringList grupos;
    // Closing first makes the reopen a fresh read when this runs again after F2, so a group just
    // added appears. The query is closed again at the end because it is needed only to fill the
    // list.
    qryGrupos.close();
    qryGrupos.open();
    for (qryGrupos.first(); !qryGrupos.eof(); qryGrupos.next())
        grupos << qryGrupos[QStringLiteral("DESCRICAO")].asString();
    qryGrupos.close();
    txtLinha->setItems(grupos);
}

void TfrmReceiasCadastro::ReabreLista()
{
    qryReceitas.close();
    qryReceitas.open();
}

// True only for an open, non-empty result with a current row. Both the insert and the delete read
// that row's fields, and both return early without one.
bool TfrmReceiasCadastro::ItemSelecionado() const
{
    return qryReceitas.isOpen() && !qryReceitas.isEmpty() && qryReceitas.recNo() >= 0;
}

void TfrmReceiasCadastro::txtLinhaF2()
{
    // The lookup-table dialog for the groups; on "Confirmar" the list is
    // filled again and keeps the group that was chosen.
    ManutencaoCadastro(this, QStringLiteral("RECEITAS_GRUPO"), txtLinha, [this] { CarregaGrupos(); });
}

bool TfrmReceiasCadastro::eventFilter(QObject* watched, QEvent* event)
{
    // F2 is consumed here (true) and never reaches the pick list; other keys and events go on to
    // the base dialog's filter.
    if (watched == txtLinha && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        ui::runGuarded([this] { txtLinhaF2(); });
        return true;
    }
    return ui::Dialog::eventFilter(watched, event);
}

void TfrmReceiasCadastro::btnAdicionarClick()
{
    // Both checks trim, so blank or whitespace-only input is refused, while the insert stores the
    // group and the text exactly as typed.
    if (txtLinha->storedText().trimmed().isEmpty()) {
        ui::informacao(QStringLiteral("Grupo Inválido ou não Informado."), this);
        txtLinha->setFocus();
        return;
    }
    if (txtReceita->text().trimmed().isEmpty()) {
        ui::informacao(QStringLiteral("Receita Inválida ou não Informada."), this);
        txtReceita->setFocus();
        return;
    }
    db::Query::execute(Transacao, QStringLiteral("INSERT INTO RECEITAS (REC_GRU__, REC_REC__) VALUES (:REC_GRU__, :REC_REC__)"),
                       {{QStringLiteral("REC_GRU__"), txtLinha->storedText()},
                        {QStringLiteral("REC_REC__"), txtReceita->text()}});
    // Each added item is committed by itself, apart from the document editor's own transaction.
    Transacao.commit();
    txtReceita->clear();
    // The list is reread so that the new row shows in its group's place.
    ReabreLista();
    txtLinha->setFocus();
}

// Worked cases: empty text with item A gives A; text X ending in a newline gives X, newline, A;
// text X without one also gives X, newline, A. The item therefore always starts on its own line.
QString TfrmReceiasCadastro::AcrescentaItem(const QString& texto, const QString& item)
{
    if (texto.isEmpty())
        return item;
    if (texto.endsWith(QLatin1Char('\n')))
        return texto + item;
    return texto + QLatin1Char('\n') + item;
}

void TfrmReceiasCadastro::btnInserirClick()
{
    if (!ItemSelecionado())
        return;
    if (!ui::pergunta(QStringLiteral("Tem certeza que deseja inserir essa Receita no Receituário?"),
                      ui::caption::ConfirmeInclusao, this))
        return;
    const QString item = qryReceitas[QStringLiteral("REC_REC__")].asString();
    // With no editor open the item is dropped, yet the dialog still closes with result 1.
    if (frmReceitas)
        frmReceitas->txtReceita->setText(AcrescentaItem(frmReceitas->txtReceita->text(), item));
    done(1);
}

void TfrmReceiasCadastro::grdReceitasDblClick()
{
    if (!ItemSelecionado())
        return;
    if (!ui::pergunta(QStringLiteral("Tem certeza que deseja remover a Receita selecionada?"),
                      ui::caption::ConfirmeExclusao, this))
        return;
    // The item's text and group stay in the fields, ready to be corrected
    // and added again.
    const int codigo = qryReceitas[QStringLiteral("REC_COD__")].asInteger();
    txtReceita->setText(qryReceitas[QStringLiteral("REC_REC__")].asString());
    txtLinha->setStoredText(qryReceitas[QStringLiteral("REC_GRU__")].asString());
    // The code was read before the delete, because after the reread the current row is another
    // item.
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM RECEITAS WHERE REC_COD__ = :REC_COD__"),
                       {{QStringLiteral("REC_COD__"), codigo}});
    Transacao.commit();
    ReabreLista();
    txtLinha->setFocus();
}

void TfrmReceiasCadastro::btnFecharClick()
{
    done(0);
}
