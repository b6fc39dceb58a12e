/*
 * Runs the "Montagem do Plano" wizard that sits in front of the template editor. The user first
 * picks either a new template or the list of existing ones, and one of two panels then replaces
 * the prompt label. Every statement that writes or holds a row goes through transacao(), the
 * transaction of the editor that editor() finds, while the template grid reads through
 * sessao->TraBanco. Choosing a type reloads the menu lists of that module. Confirmar writes the
 * header as an INSERT or an UPDATE, hands the template to the editor and closes with result 1;
 * cancelling rolls back a row held by "Alterar Plano Selecionado" and closes with result 2.
 */
#include "consultation/plano/untAssistenteMontaPlano.h"
#include "consultation/plano/VistaPlano.h"

#include "app/comum/untManutencaoCadastros.h"
#include "app/sessao/Sessao.h"
#include "consultation/plano/GruposAlimentares.h"
#include "consultation/plano/untMontaPlano.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// The destructor clears this only when it still points at the instance being destroyed, so
// deleting an older wizard leaves a newer wizard's pointer in place.
TfrmAssistenteMontaPlano* frmAssistenteMontaPlano = nullptr;

namespace {

// The two values Operacao takes from the start buttons. btnConfirmarClick does nothing while
// Operacao holds neither, as it does before either start button is pressed.
const QString kNovo = QStringLiteral("NOVO");
const QString kAlterar = QStringLiteral("ALTERAR");

// Builds the tall buttons of the start row and the cancel button: a plain button with a minimum
// height of 44 pixels and a bold font.
QPushButton* botaoGrande(const char* nome, const QString& texto, QWidget* parent)
{
    QPushButton* b = ui::plainButton(QString::fromLatin1(nome), texto, parent);
    b->setMinimumHeight(44);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

// "A" or "P": the module a type text stands for (its first letter).
QString moduloDoTipo(const QString& tipo)
{
    // Serves both the stored type and the entry text: "PEDIÁTRICO" and "PEDIATRICO" both give "P",
    // and "adulto" gives "A".
    return tipo.left(1).toUpper();
}

} // namespace

// qryPlanos is built on sessao->TraBanco rather than on the editor's transaction, so the grid
// shows committed rows. It is declared, and so initialized, before dtsPlanos, which wraps it.
TfrmAssistenteMontaPlano::TfrmAssistenteMontaPlano(QWidget* parent)
    : ui::Dialog(parent),
      qryPlanos(sessao->TraBanco, ListaPlanosSql()),
      dtsPlanos(qryPlanos)
{
    setObjectName(QStringLiteral("frmAssistenteMontaPlano"));
    setWindowTitle(QStringLiteral("Montagem do Plano"));
    setCloseBox(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // MontaTela creates every control, so it has to run before the connections and event filters
    // below use them.
    MontaTela();
    setFixedSize(760, 500);
    ui::installEnterAsTab(this);

    ui::connectClick(btnNovo, this, &TfrmAssistenteMontaPlano::btnNovoClick);
    ui::connectClick(btnAlterar, this, &TfrmAssistenteMontaPlano::btnAlterarClick);
    ui::connectClick(btnFechar, this, &TfrmAssistenteMontaPlano::btnFecharClick);
    ui::connectClick(btnAlterarPlano, this, &TfrmAssistenteMontaPlano::btnAlterarPlanoClick);
    ui::connectClick(btnExcluirPlano, this, &TfrmAssistenteMontaPlano::btnExcluirPlanoClick);
    ui::connectClick(btnConfirmar, this, &TfrmAssistenteMontaPlano::btnConfirmarClick);
    // The type change reloads the menu lists. MontaTipos blocks this signal while it refills the
    // entries and then calls cboTipoChange once itself.
    connect(cboTipo, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cboTipoChange(); }));
    // Both filters are handled in eventFilter: F2 on the group list opens the group maintenance,
    // and focus entering the memo selects its text.
    cboGrupo->installEventFilter(this);
    txtObsPlano->installEventFilter(this);

    // Groups and the template list are loaded here, while the type list waits for the first show.
    CarregarGrupos();
    AbrePlanos();
}

TfrmAssistenteMontaPlano::~TfrmAssistenteMontaPlano()
{
    if (frmAssistenteMontaPlano == this)
        frmAssistenteMontaPlano = nullptr;
}

// Lays out, in one column, the start buttons, the prompt label, the header panel, the template
// panel and the cancel button. The label and the two panels each get stretch 1. Both panels start
// hidden, so only the prompt fills the middle until MostraPainel is called.
void TfrmAssistenteMontaPlano::MontaTela()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);

    // ---- Start
    auto* inicio = new QHBoxLayout;
    btnNovo = botaoGrande("btnNovo", QStringLiteral("Criar um Novo Plano Alimentar"), this);
    btnAlterar = botaoGrande("btnAlterar", QStringLiteral("Alterar ou Excluir um Plano Existente"), this);
    inicio->addWidget(btnNovo);
    inicio->addWidget(btnAlterar);
    raiz->addLayout(inicio);

    lblEscolha = ui::boldLabel(QStringLiteral("Escolha uma das Opção Acima"), this);
    lblEscolha->setObjectName(QStringLiteral("lblEscolha"));
    lblEscolha->setAlignment(Qt::AlignCenter);
    raiz->addWidget(lblEscolha, 1);

    // ---- Header of a template
    pnlCabecalho = new QFrame(this);
    pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    pnlCabecalho->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(pnlCabecalho);
    txtCodPlano = ui::displayField(QStringLiteral("txtCodPlano"), pnlCabecalho, 70);
    txtDesPlano = new ui::UpperLineEdit(pnlCabecalho);
    txtDesPlano->setObjectName(QStringLiteral("txtDesPlano"));
    txtDesPlano->setMaxLength(100);
    cboGrupo = new ui::PickList(pnlCabecalho);
    cboGrupo->setObjectName(QStringLiteral("cboGrupo"));
    // Light yellow: the field F2 maintains.
    ui::setFieldColor(cboGrupo, QColor(255, 255, 225));
    auto* notaF2 = ui::plainLabel(QStringLiteral("F2 para adicionar grupo"), pnlCabecalho);
    QPalette pr = notaF2->palette();
    pr.setColor(QPalette::WindowText, Qt::red);
    notaF2->setPalette(pr);
    cboTipo = new ui::PickList(pnlCabecalho);
    cboTipo->setObjectName(QStringLiteral("cboTipo"));
    cboCardapio = new ui::PickList(pnlCabecalho);
    cboCardapio->setObjectName(QStringLiteral("cboCardapio"));
    txtObsPlano = new ui::UpperMemo(pnlCabecalho);
    txtObsPlano->setObjectName(QStringLiteral("txtObsPlano"));
    txtObsPlano->setAccessibleName(QStringLiteral("Observação"));
    txtObsPlano->setMaxLength(2000); // PLA_OBS__
    ui::setTag(txtObsPlano, ui::NoEnterAdvance);
    // Starts with the hint text, and eventFilter selects all of it on focus so that the first key
    // typed replaces it.
    txtObsPlano->setText(TextoObservacao);
    btnConfirmar = ui::plainButton(QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"), pnlCabecalho);
    btnConfirmar->setFixedWidth(110);
    g->addWidget(ui::boldLabel(QStringLiteral("Plano:"), pnlCabecalho), 0, 0);
    g->addWidget(txtCodPlano, 0, 1);
    g->addWidget(txtDesPlano, 0, 2, 1, 2);
    g->addWidget(ui::boldLabel(QStringLiteral("Grupo:"), pnlCabecalho), 1, 0);
    g->addWidget(cboGrupo, 1, 1, 1, 2);
    g->addWidget(notaF2, 1, 3);
    g->addWidget(ui::boldLabel(QStringLiteral("Tipo:"), pnlCabecalho), 2, 0);
    g->addWidget(cboTipo, 2, 1, 1, 2);
    g->addWidget(ui::boldLabel(QStringLiteral("Cardápio :"), pnlCabecalho), 3, 0);
    g->addWidget(cboCardapio, 3, 1, 1, 3);
    g->addWidget(txtObsPlano, 4, 0, 1, 4);
    g->addWidget(btnConfirmar, 5, 3, Qt::AlignRight);
    // Column 2 takes the spare width, and row 4, the memo, takes the spare height.
    g->setColumnStretch(2, 1);
    g->setRowStretch(4, 1);
    raiz->addWidget(pnlCabecalho, 1);

    // ---- The templates
    pnlLista = new QFrame(this);
    pnlLista->setObjectName(QStringLiteral("pnlLista"));
    pnlLista->setFrameShape(QFrame::StyledPanel);
    auto* vl = new QVBoxLayout(pnlLista);
    grdPlanos = new QTableView(pnlLista);
    grdPlanos->setObjectName(QStringLiteral("grdPlanos"));
    ConfiguraListaPlanos(grdPlanos, dtsPlanos);
    vl->addWidget(grdPlanos, 1);
    auto* bl = new QHBoxLayout;
    btnAlterarPlano = ui::plainButton(QStringLiteral("btnAlterarPlano"), QStringLiteral("Alterar Plano Selecionado"), pnlLista);
    btnExcluirPlano = ui::plainButton(QStringLiteral("btnExcluirPlano"), QStringLiteral("Excluir Plano Selecionado"), pnlLista);
    bl->addWidget(btnAlterarPlano);
    bl->addWidget(btnExcluirPlano);
    bl->addStretch(1);
    vl->addLayout(bl);
    raiz->addWidget(pnlLista, 1);

    btnFechar = botaoGrande("btnFechar", QStringLiteral("Cancelar Montagem do Novo Plano Alimentar"), this);
    raiz->addWidget(btnFechar);

    pnlCabecalho->setVisible(false);
    pnlLista->setVisible(false);
}

// Prefers the parent when it is a TfrmMontaPlano, and otherwise falls back to the global
// frmMontaPlano, which may be null. Callers that can run without an editor test for that.
TfrmMontaPlano* TfrmAssistenteMontaPlano::editor() const
{
    if (auto* e = qobject_cast<TfrmMontaPlano*>(parentWidget()))
        return e;
    return frmMontaPlano;
}

// Every row the wizard writes, draws or holds goes through this. With no editor it throws a
// db::Error of kind Usage rather than returning a reference.
db::Transaction& TfrmAssistenteMontaPlano::transacao() const
{
    TfrmMontaPlano* e = editor();
    if (!e)
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("O assistente de planos precisa da janela de montagem."));
    return e->Transacao;
}

// Centres the dialog on the primary screen's available area on every show. The type list is built
// on the first show only, because m_tiposMontados is never cleared in this file.
void TfrmAssistenteMontaPlano::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // Once per showing: the type list is rebuilt by the wizard itself where
    // it must be (on return from F2), not on every activation.
    if (!m_tiposMontados) {
        m_tiposMontados = true;
        ui::runGuarded([this] { MontaTipos(); });
    }
}

bool TfrmAssistenteMontaPlano::eventFilter(QObject* watched, QEvent* event)
{
    // F2 on the group list is consumed by returning true, so the list itself never receives the
    // key.
    if (watched == cboGrupo && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        ui::runGuarded([this] { cboGrupoF2(); });
        return true;
    }
    // The memo's focus-in is only observed and still reaches the base filter. The selection is
    // deferred with a zero timer so it runs after the focus change has been handled.
    if (watched == txtObsPlano && event->type() == QEvent::FocusIn)
        // The whole text selected on entry: the first key replaces the hint.
        QTimer::singleShot(0, txtObsPlano, [m = txtObsPlano] { m->selectAll(); });
    return ui::Dialog::eventFilter(watched, event);
}

// Hides the prompt for good and shows at most one panel. Passing pnlCabecalho or pnlLista shows
// that panel; any other frame hides both.
void TfrmAssistenteMontaPlano::MostraPainel(QFrame* painel)
{
    lblEscolha->setVisible(false);
    pnlCabecalho->setVisible(painel == pnlCabecalho);
    pnlLista->setVisible(painel == pnlLista);
}

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

void TfrmAssistenteMontaPlano::CarregarGrupos()
{
    cboGrupo->setItems(DescricoesCadastro(sessao->TraBanco, QStringLiteral("PLANOS_GRUPO")));
}

void TfrmAssistenteMontaPlano::AbrePlanos()
{
    // Closing first makes open run the query again, so the grid picks up rows committed since it
    // was last read, such as after a deletion or a template found missing.
    qryPlanos.close();
    qryPlanos.open();
}

void TfrmAssistenteMontaPlano::MontaTipos()
{
    {
        // The blocker keeps setItems and setCurrentIndex from firing cboTipoChange while the
        // entries are only half set; the call after the block does that work once.
        const QSignalBlocker bloqueio(cboTipo);
        cboTipo->setItems({QStringLiteral("ADULTO"), QStringLiteral("PEDIÁTRICO")});
        cboTipo->setCurrentIndex(0);
    }
    cboTipoChange();
}

void TfrmAssistenteMontaPlano::cboTipoChange()
{
    // The lists of the module, standard lists included, by name.
    db::Query q(sessao->TraBanco, QStringLiteral("SELECT * FROM LISTAS WHERE LIS_MOD__ = :MODO ORDER BY LIS_DES__"));
    // The module letter comes from the entry text. For example, "PEDIÁTRICO" gives "P", so only
    // the lists with LIS_MOD__ = "P" are offered.
    q.setParam(QStringLiteral("MODO"), moduloDoTipo(cboTipo->currentText()));
    q.open();
    {
        // The menu list's signals are blocked while it is cleared and refilled. Each entry shows
        // LIS_DES__ and carries LIS_COD__ as its data, which ListaEscolhida returns.
        const QSignalBlocker bloqueio(cboCardapio);
        cboCardapio->clear();
        for (q.first(); !q.eof(); q.next())
            cboCardapio->addItem(q[QStringLiteral("LIS_DES__")].asString(), q[QStringLiteral("LIS_COD__")].asInteger());
        // With no list for the module the index is -1, which ListaEscolhida turns into an invalid
        // QVariant.
        cboCardapio->setCurrentIndex(cboCardapio->count() > 0 ? 0 : -1);
    }
    // Focus moves only while the header panel is shown, so the load at first show does not pull
    // focus into a hidden panel.
    if (pnlCabecalho->isVisible())
        cboCardapio->setFocus();
}

QVariant TfrmAssistenteMontaPlano::ListaEscolhida() const
{
    return cboCardapio->currentIndex() < 0 ? QVariant() : cboCardapio->currentData();
}

// ---------------------------------------------------------------------------
// Start
// ---------------------------------------------------------------------------

void TfrmAssistenteMontaPlano::btnNovoClick()
{
    Operacao = kNovo;
    // Both start buttons are disabled, so the operation cannot be switched once it is chosen. The
    // wizard is then left by Confirmar or by the cancel button.
    btnNovo->setEnabled(false);
    btnAlterar->setEnabled(false);
    MostraPainel(pnlCabecalho);
    // Drawn now; a template abandoned later leaves its number unused.
    const QVariant codigo = db::Query::scalar(transacao(),
                                              QStringLiteral("SELECT GEN_ID(GEN_PLANOS_ID, 1) AS CODIGO FROM RDB$DATABASE"));
    // The generator value becomes the text of the code field, which btnConfirmarClick parses back
    // and requires to be positive.
    txtCodPlano->setText(QString::number(codigo.toLongLong()));
    txtDesPlano->setFocus();
}

void TfrmAssistenteMontaPlano::btnAlterarClick()
{
    Operacao = kAlterar;
    btnNovo->setEnabled(false);
    btnAlterar->setEnabled(false);
    MostraPainel(pnlLista);
    grdPlanos->setFocus();
}

void TfrmAssistenteMontaPlano::btnFecharClick()
{
    // A template held by "Alterar Plano Selecionado" and left unconfirmed is
    // let go (the editor is idle: nothing else is pending in its
    // transaction), and the editor reads what it shows again.
    if (m_planoBloqueado) {
        if (TfrmMontaPlano* e = editor()) {
            e->Transacao.rollback();
            e->AbreRegistro(e->CodigoMostrado());
        }
        m_planoBloqueado = false;
    }
    // Result 2, against 1 from btnConfirmarClick.
    done(2);
}

void TfrmAssistenteMontaPlano::btnAlterarPlanoClick()
{
    TfrmMontaPlano* e = editor();
    // Does nothing without an editor or a current template row. The code is taken from qryPlanos'
    // current row.
    if (!e || !qryPlanos.isOpen() || qryPlanos.isEmpty())
        return;
    // The list shows what was committed when the wizard opened: the header
    // is edited from the template's row as it is now, held in the editor's
    // transaction until its "Confirmar" or "Cancelar", so that another
    // workstation's change of it is neither undone nor made meanwhile.
    const int codigo = qryPlanos[QStringLiteral("PLA_COD__")].asInteger();
    // A false result means no row was held, and it is handled here as the template having been
    // deleted: the grid is reread and nothing else changes.
    if (!db::lockRow(transacao(), QStringLiteral("PLANOS"), {{QStringLiteral("PLA_COD__"), codigo}})) {
        AbrePlanos();
        ui::informacao(QStringLiteral("Impossível Continuar. O plano não foi encontrado no banco de dados; "
                                      "ele pode ter sido excluído em outra estação."), this);
        return;
    }
    // Set before the editor reads the row, so the cancel button still rolls the hold back if a
    // later step throws.
    m_planoBloqueado = true;
    e->AbreRegistro(codigo);
    // The header fields are filled from the editor's datRegistro, the row as read inside the
    // transaction that holds the lock, not from the grid's committed snapshot.
    const db::Query& r = e->datRegistro;
    txtCodPlano->setText(r[QStringLiteral("PLA_COD__")].asString().trimmed());
    cboGrupo->setStoredText(r[QStringLiteral("PLA_GRU__")].asString().trimmed());
    txtDesPlano->setText(r[QStringLiteral("PLA_DES__")].asString().trimmed());
    // "PEDIATRICO" as stored is the entry "PEDIÁTRICO": matched by the first
    // letter. Setting the type reloads the lists before the list is chosen.
    const QString modulo = moduloDoTipo(r[QStringLiteral("PLA_MOD__")].asString().trimmed());
    // The loop keeps the last entry whose first letter matches. If none matches, tipo stays -1 and
    // the type list is left without a selection.
    int tipo = -1;
    for (int i = 0; i < cboTipo->count(); ++i)
        if (moduloDoTipo(cboTipo->itemText(i)) == modulo)
            tipo = i;
    // setCurrentIndex fires currentIndexChanged, and so cboTipoChange, only when the index
    // actually changes. When the index is already right, the direct call reloads the lists
    // instead, so the lookup below always sees the module's lists.
    if (tipo != cboTipo->currentIndex())
        cboTipo->setCurrentIndex(tipo);
    else
        cboTipoChange();
    // PLA_CAR__ is matched exactly, case included, against the entries' displayed text. No match
    // gives -1, which leaves no list chosen and makes Confirmar refuse.
    cboCardapio->setCurrentIndex(cboCardapio->findText(r[QStringLiteral("PLA_CAR__")].asString(),
                                                       Qt::MatchExactly | Qt::MatchCaseSensitive));
    txtObsPlano->setText(r[QStringLiteral("PLA_OBS__")].asString().trimmed());
    MostraPainel(pnlCabecalho);
    txtDesPlano->setFocus();
}

void TfrmAssistenteMontaPlano::btnExcluirPlanoClick()
{
    if (!qryPlanos.isOpen() || qryPlanos.isEmpty())
        return;
    if (!ui::confirmacao(QStringLiteral("Deseja realmente excluir o Plano Selecionado?"), this))
        return;
    // The code is read before AbrePlanos reruns the grid's query.
    const int codigo = qryPlanos[QStringLiteral("PLA_COD__")].asInteger();
    // Its portions go with it (the database's cascade); kept at once.
    db::Query::execute(transacao(), QStringLiteral("DELETE FROM PLANOS WHERE PLA_COD__ = :PLA_COD__"),
                       {{QStringLiteral("PLA_COD__"), codigo}});
    // commit ends the editor's whole transaction, so anything else pending in it is kept along
    // with the deletion.
    transacao().commit();
    AbrePlanos();
    // The commit closed the editor's views: read them again (the template
    // shown may be the one just deleted).
    if (TfrmMontaPlano* e = editor()) {
        e->AbreRegistro(e->CodigoMostrado());
        // When the deleted template was the one on display, the editor's Selecionar is also
        // called.
        if (e->CodigoMostrado() == codigo)
            e->Selecionar();
    }
}

void TfrmAssistenteMontaPlano::cboGrupoF2()
{
    // The lookup dialog for the template groups; on its "Confirmar" the list
    // is filled again and keeps the group chosen.
    ManutencaoCadastro(this, QStringLiteral("PLANOS_GRUPO"), cboGrupo, [this] { CarregarGrupos(); });
    // Coming back, confirmed or not, makes the wizard the active window
    // again: the type list starts over at "ADULTO" with the adult lists.
    MontaTipos();
}

// ---------------------------------------------------------------------------
// "Confirmar"
// ---------------------------------------------------------------------------

void TfrmAssistenteMontaPlano::btnConfirmarClick()
{
    TfrmMontaPlano* e = editor();
    // The checks run in a fixed order and stop at the first failure, with focus on the field to
    // correct. First the code must parse as a positive integer, with no message if it does not.
    // Then, under ALTERAR, the type must agree with the groups already in the template. Last, a
    // menu list and a description must be given.
    if (!e || (Operacao != kNovo && Operacao != kAlterar))
        return;
    db::Transaction& tr = transacao();
    bool ok = false;
    const int codigo = txtCodPlano->text().trimmed().toInt(&ok);
    if (!ok || codigo <= 0)
        return;
    const QString modulo = moduloDoTipo(cboTipo->currentText());
    // A template's rows belong to one module's groups: a type of the other
    // module would show them where no window reaches them.
    if (Operacao == kAlterar) {
        db::Query q(tr, QStringLiteral("SELECT DISTINCT ITE_ITE__ FROM PLANOS_ITENS WHERE ITE_PLA__ = :PLANO"));
        q.setParam(QStringLiteral("PLANO"), codigo);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int item = q[QStringLiteral("ITE_ITE__")].asInteger();
            // An item counts as pediatric when NumeroGrupo gives a positive value and the item
            // exceeds 10. With a positive NumeroGrupo, item 12 needs type "P" and item 5 needs
            // "A"; items whose NumeroGrupo is not positive are never checked.
            const bool pediatrico = plano::NumeroGrupo(item) > 0 && item > 10;
            if (plano::NumeroGrupo(item) > 0 && (pediatrico ? QStringLiteral("P") : QStringLiteral("A")) != modulo) {
                ui::informacao(QStringLiteral("Impossível Continuar. O Tipo escolhido não corresponde aos Grupos do Plano."), this);
                cboTipo->setFocus();
                return;
            }
        }
    }
    const QVariant lista = ListaEscolhida();
    if (!lista.isValid()) {
        ui::informacao(QStringLiteral("Impossível Continuar. Cardápio Inválido ou não Informado."), this);
        cboCardapio->setFocus();
        return;
    }
    // A description of characters the file cannot hold alone was left out
    // as they were pasted: it is as empty as one never typed.
    if (txtDesPlano->text().trimmed().isEmpty()) {
        ui::informacao(QStringLiteral("Impossível Continuar. Descrição Inválida ou não Informada."), this);
        txtDesPlano->setFocus();
        return;
    }
    // The same six parameters serve both statements. Under UPDATE the code only selects the row,
    // so a template's code never changes.
    db::Query q(tr, Operacao == kNovo
                        ? QStringLiteral("INSERT INTO PLANOS (PLA_COD__, PLA_GRU__, PLA_DES__, PLA_MOD__, PLA_CAR__, PLA_OBS__) "
                                         "VALUES (:PLA_COD__, :PLA_GRU__, :PLA_DES__, :PLA_MOD__, :PLA_CAR__, :PLA_OBS__)")
                        : QStringLiteral("UPDATE PLANOS SET PLA_GRU__ = :PLA_GRU__, PLA_DES__ = :PLA_DES__, PLA_MOD__ = :PLA_MOD__, "
                                         "PLA_CAR__ = :PLA_CAR__, PLA_OBS__ = :PLA_OBS__ WHERE PLA_COD__ = :PLA_COD__"));
    q.setParam(QStringLiteral("PLA_COD__"), codigo);
    // storedText is written here, the counterpart of the setStoredText used when an existing
    // template is loaded.
    q.setParam(QStringLiteral("PLA_GRU__"), cboGrupo->storedText());
    q.setParam(QStringLiteral("PLA_DES__"), txtDesPlano->text());
    q.setParam(QStringLiteral("PLA_MOD__"), modulo);
    q.setParam(QStringLiteral("PLA_CAR__"), lista);
    q.setParam(QStringLiteral("PLA_OBS__"), txtObsPlano->text());
    q.exec();
    // An UPDATE that touched no row means the template is gone. The grid is reread and the wizard
    // stays open.
    if (Operacao == kAlterar && q.rowsAffected() == 0) {
        AbrePlanos();
        ui::informacao(QStringLiteral("Impossível Continuar. O plano não foi encontrado no banco de dados; "
                                      "ele pode ter sido excluído em outra estação."), this);
        return;
    }

    // The editor rereads the template, then Selecionar and IniciaEdicao are called, all inside the
    // transaction that holds the header just written.
    e->AbreRegistro(codigo);
    e->Selecionar();
    e->IniciaEdicao();
    done(1);
}
