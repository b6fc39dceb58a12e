/*
 * Saves the menu rows of one consultation, the CONSULTAS_CARDAPIO rows for Consulta, as the items
 * of a named list of the module in Modulo. The items go either under a new LISTAS row or in place
 * of the items of an existing one. The caller sets Consulta and Modulo before showing; each show
 * requested by the application reruns qryListas with Modulo and resets focus through OpcaoChange.
 * All statements run in the dialog's own Transacao on sessao->BancoDeDados, which
 * btnConfirmarClick commits after copying the items and btnCancelarClick rolls back.
 */
#include "consultation/plano/untListas.h"

#include "app/sessao/Sessao.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

// Cleared by the destructor only when it still points at the instance going away.
TfrmListas* frmListas = nullptr;

namespace {
// Shown both when the lookup finds the name and when the INSERT is refused as a duplicate or as a
// row in use.
const QString kNomeUsado = QStringLiteral("Impossível Continuar. Esse Nome de Lista já foi Utilizado.");
}

TfrmListas::TfrmListas(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      qryListas(Transacao, QStringLiteral("SELECT * FROM LISTAS WHERE LIS_COD__ > 0 AND LIS_MOD__ = :MODULO ORDER BY LIS_DES__")),
      qryAuxiliar(Transacao),
      dtsListas(qryListas)
{
    setObjectName(QStringLiteral("frmListas"));
    setWindowTitle(QStringLiteral("Gerador de Listas Personalizadas"));
    setCloseBox(false);
    setFixedSize(460, 420);
    auto* v = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("O que deseja fazer ?"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    lblTitulo->setFont(f);
    v->addWidget(lblTitulo);
    optNova = new QRadioButton(QStringLiteral("Criar uma nova Lista"), this);
    optNova->setObjectName(QStringLiteral("optNova"));
    txtLista = new ui::UpperLineEdit(this);
    txtLista->setObjectName(QStringLiteral("txtLista"));
    txtLista->setMaxLength(50);
    optExistente = new QRadioButton(QStringLiteral("Sobrescrever uma já Lista á existente"), this);
    optExistente->setObjectName(QStringLiteral("optExistente"));
    grpOpcoes = new QButtonGroup(this);
    grpOpcoes->setExclusive(true);
    grpOpcoes->addButton(optNova, 1);
    grpOpcoes->addButton(optExistente, 2);
    dtsListas.setColumns({{QStringLiteral("LIS_DES__"), QStringLiteral("Listas")}});
    grdListas = new QTableView(this);
    grdListas->setObjectName(QStringLiteral("grdListas"));
    ui::bindGridToQuery(grdListas, dtsListas);
    grdListas->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(optNova);
    v->addWidget(txtLista);
    v->addWidget(optExistente);
    v->addWidget(grdListas, 1);
    btnConfirmar = ui::plainButton(QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"), this);
    btnCancelar = ui::plainButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), this);
    v->addLayout(ui::dialogButtonRow({btnConfirmar, btnCancelar}));
    optNova->setChecked(true);
    // idToggled fires for the button being unchecked as well as for the one being checked. Acting
    // only on on=true runs OpcaoChange once per switch.
    connect(grpOpcoes, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            ui::runGuarded([this] { OpcaoChange(); });
    });
    ui::connectClick(btnConfirmar, this, &TfrmListas::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmListas::btnCancelarClick);
    ui::installEnterAsTab(this);
    ui::keepPlacement(this, ui::KeepPosition);
    // Sets the starting state: the name field enabled and the grid disabled.
    OpcaoChange();
}

TfrmListas::~TfrmListas()
{
    if (frmListas == this)
        frmListas = nullptr;
}

void TfrmListas::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimized window is restored. Only
    // shows the application asks for reread the lists, so a restore keeps the user's place.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(); });
}

void TfrmListas::FormShow()
{
    qryListas.close();
    qryListas.setParam(QStringLiteral("MODULO"), Modulo);
    qryListas.open();
    OpcaoChange();
}

// Exactly one of the name field and the grid is enabled, following optNova, and that one takes the
// focus.
void TfrmListas::OpcaoChange()
{
    const bool nova = optNova->isChecked();
    txtLista->setEnabled(nova);
    grdListas->setEnabled(!nova);
    (nova ? static_cast<QWidget*>(txtLista) : grdListas)->setFocus();
}

void TfrmListas::btnConfirmarClick()
{
    int lista = 0;
    if (optNova->isChecked()) {
        // The name as it is kept: without the blanks around it, so " ABC"
        // and "ABC" are one name.
        const QString nome = txtLista->text().trimmed();
        const auto refocaNome = [this] {
            txtLista->setFocus();
            txtLista->selectAll();
        };
        if (nome.isEmpty()) {
            ui::informacao(QStringLiteral("Impossível Continuar. Nome da Lista Inválida ou não Informada."), this);
            refocaNome();
            return;
        }
        // The name lookup has no module filter, so a name used by a list of either module is
        // refused. locate can only find it in the grid when it is one of this module's listed
        // rows.
        const QVariant usada = db::Query::scalar(
            Transacao, QStringLiteral("SELECT LIS_COD__ FROM LISTAS WHERE LIS_DES__ = :NOME"), {{QStringLiteral("NOME"), nome}});
        if (usada.isValid()) {
            ui::informacao(kNomeUsado, this);
            if (qryListas.isOpen())
                qryListas.locate(QStringLiteral("LIS_COD__"), usada);
            refocaNome();
            return;
        }
        // The code is drawn only after the checks pass.
        lista = db::Query::scalar(Transacao, QStringLiteral("SELECT GEN_ID(GEN_LISTAS_ID,1) AS CODIGO FROM RDB$DATABASE")).toInt();
        try {
            db::Query::execute(Transacao,
                               QStringLiteral("INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (:LIS_COD__, :LIS_DES__, :LIS_MOD__)"),
                               {{QStringLiteral("LIS_COD__"), lista}, {QStringLiteral("LIS_DES__"), nome}, {QStringLiteral("LIS_MOD__"), Modulo}});
        } catch (const db::Error& e) {
            // Another workstation saved the same name a moment ago, or is
            // saving it now (its row not committed yet holds the name).
            if (e.kind() != db::ErrorKind::DuplicateKey && e.kind() != db::ErrorKind::InUse)
                throw;
            ui::informacao(kNomeUsado, this);
            refocaNome();
            return;
        }
    } else {
        // The existing list is the current row of qryListas. An empty grid or no current row gives
        // 0, which is refused below.
        lista = qryListas.isOpen() && !qryListas.isEmpty() && qryListas.recNo() >= 0
                    ? qryListas[QStringLiteral("LIS_COD__")].asInteger() : 0;
        if (lista <= 0) {
            ui::informacao(QStringLiteral("Impossível Continuar. Lista Existente não Selecionada."), this);
            grdListas->setFocus();
            return;
        }
        // The list is held while its items are replaced: one deleted at
        // another workstation since the grid was read is refused here,
        // before anything is written.
        if (!db::lockRow(Transacao, QStringLiteral("LISTAS"), {{QStringLiteral("LIS_COD__"), lista}})) {
            // FormShow rereads the grid so that the deleted list has gone from it before the
            // message appears.
            FormShow();
            ui::informacao(ListaNaoEncontrada, this);
            grdListas->setFocus();
            return;
        }
        // The old items are deleted inside the same uncommitted transaction, so a failure before
        // the commit, rolled back by Cancelar, leaves them in place.
        db::Query::execute(Transacao, QStringLiteral("DELETE FROM LISTAS_ITENS WHERE ITE_LIS__ = :LISTA"),
                           {{QStringLiteral("LISTA"), lista}});
    }
    // One copy serves both branches: every CONSULTAS_CARDAPIO row of Consulta becomes an item of
    // lista. The cast gives the parameter in the SELECT list a definite type.
    db::Query::execute(Transacao,
                       QStringLiteral("INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) "
                                      "SELECT CAST(:LISTA AS INTEGER), CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__ "
                                      "FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :CONSULTA"),
                       {{QStringLiteral("LISTA"), lista}, {QStringLiteral("CONSULTA"), Consulta}});
    // Only here is anything kept: the LISTAS row and its items are committed together. done(1)
    // reports success, against 2 from Cancelar.
    Transacao.commit();
    done(1);
}

void TfrmListas::btnCancelarClick()
{
    // Undoes everything written in Transacao since its last commit, including an existing list's
    // deleted items.
    Transacao.rollback();
    done(2);
}
