/*
 * Gives one dialog that adds and removes descriptions in a lookup table, plus the helpers its
 * callers use to show it and refill their own pick lists afterwards. ConfiguraCadastro binds the
 * dialog to one entry of kCadastros. That entry supplies the table name for every statement, the
 * item word for the messages and the list query. Each addition or removal runs in traCadastros, is
 * committed at once and then reopens the grid's list. ManutencaoCadastro shows the dialog modally.
 * Only on result 1 (Confirmar) does it refill the caller's combo box through
 * RecarregaMantendoTexto.
 */
#include "app/comum/untManutencaoCadastros.h"

#include "app/sessao/Sessao.h"
#include "calc/untFuncoes.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmManutencaoCadastros* frmManutencaoCadastros = nullptr;

namespace {

// One lookup table: the name put into the INSERT, DELETE and COUNT statements, the item word used
// as column title and in messages, and the statement that lists it.
struct Cadastro {
    const char* tabela;
    const char* item;
    const char* sql;
};

// The four lookup tables: the only names the dialog's statements are built from.
const Cadastro kCadastros[] = {
    {"PRATOPRONTO_GRUPO", "Grupo de Pratos", "SELECT * FROM PRATOPRONTO_GRUPO ORDER BY DESCRICAO"},
    {"RECEITAS_GRUPO", "Grupo de Receitas", "SELECT * FROM RECEITAS_GRUPO ORDER BY DESCRICAO"},
    {"FORMA_PAGTO", "Formas de Pagamento", "SELECT * FROM FORMA_PAGTO ORDER BY DESCRICAO"},
    {"PLANOS_GRUPO", "Grupos de Planos", "SELECT * FROM PLANOS_GRUPO ORDER BY DESCRICAO"},
};

// Linear search with an exact, case-sensitive comparison of the table name. Gives nullptr for any
// name not in kCadastros, so "forma_pagto" is unknown.
const Cadastro* cadastroDe(const QString& tabela)
{
    for (const Cadastro& c : kCadastros)
        if (tabela == QLatin1String(c.tabela))
            return &c;
    return nullptr;
}

} // namespace

QString TfrmManutencaoCadastros::SqlLista(const QString& Tabela)
{
    const Cadastro* c = cadastroDe(Tabela);
    return c ? QString::fromLatin1(c->sql) : QString();
}

QString TfrmManutencaoCadastros::ItemDe(const QString& Tabela)
{
    const Cadastro* c = cadastroDe(Tabela);
    return c ? QString::fromUtf8(c->item) : QString();
}

// The members are built in their declaration order: the transaction first, then the two queries
// bound to it, then the grid model over datCadastros.
TfrmManutencaoCadastros::TfrmManutencaoCadastros(QWidget* parent)
    : ui::Dialog(parent),
      traCadastros(sessao->BancoDeDados),
      datCadastros(traCadastros),
      qryAuxiliar(traCadastros),
      dtsCadastros(datCadastros)
{
    setObjectName(QStringLiteral("frmManutencaoCadastros"));
    setWindowTitle(QStringLiteral("Manutenção de Cadastro"));
    setCloseBox(false); // no system menu: it closes through its buttons (or Esc, after asking)
    resize(420, 380);

    auto* outer = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    lblDescricao = new QLabel(QStringLiteral("Descrição:"), this);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    txtDescricao = new ui::UpperLineEdit(this);
    txtDescricao->setObjectName(QStringLiteral("txtDescricao"));
    // The first limit only; ConfiguraCadastro replaces it with the DESCRICAO column's character
    // length when the field reports one.
    txtDescricao->setMaxLength(50);
    btnAdicionar = new QPushButton(this);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar->setIcon(ui::signIcon(true));
    btnAdicionar->setToolTip(QStringLiteral("Adicionar"));
    btnRemover = new QPushButton(this);
    btnRemover->setObjectName(QStringLiteral("btnRemover"));
    btnRemover->setIcon(ui::signIcon(false));
    btnRemover->setToolTip(QStringLiteral("Remover"));
    btnRemover->setEnabled(false);
    linha->addWidget(lblDescricao);
    linha->addWidget(txtDescricao, 1);
    linha->addWidget(btnAdicionar);
    linha->addWidget(btnRemover);
    outer->addLayout(linha);

    grdCadastros = new QTableView(this);
    grdCadastros->setObjectName(QStringLiteral("grdCadastros"));
    ui::setupReadOnlyGrid(grdCadastros, &dtsCadastros);
    grdCadastros->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(grdCadastros, 1);

    auto* botoes = new QHBoxLayout;
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    outer->addLayout(botoes);
    // No button is default or auto-default, so Enter presses none of them; with installEnterAsTab
    // below it moves the focus instead.
    for (QPushButton* b : {btnAdicionar, btnRemover, btnConfirmar, btnCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    ui::connectClick(btnAdicionar, this, &TfrmManutencaoCadastros::btnAdicionarClick);
    ui::connectClick(btnRemover, this, &TfrmManutencaoCadastros::btnRemoverClick);
    ui::connectClick(btnConfirmar, this, &TfrmManutencaoCadastros::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmManutencaoCadastros::btnCancelarClick);
    txtDescricao->installEventFilter(this);
    ui::installEnterAsTab(this);

    // The transaction is active from creation to closing.
    traCadastros.start();
}

TfrmManutencaoCadastros::~TfrmManutencaoCadastros()
{
    if (frmManutencaoCadastros == this)
        frmManutencaoCadastros = nullptr;
    // traCadastros, still active, is rolled back when it goes.
}

// Tipo is not read. An unknown table returns before m_tabela is set, and every handler returns
// early while m_tabela is empty.
void TfrmManutencaoCadastros::ConfiguraCadastro(const QString& Tabela, const QString& Tipo)
{
    Q_UNUSED(Tipo);
    const Cadastro* c = cadastroDe(Tabela);
    if (!c)
        return;
    m_tabela = QString::fromLatin1(c->tabela);
    m_item = QString::fromUtf8(c->item);
    datCadastros.setSql(QString::fromLatin1(c->sql));
    // One visible column, DESCRICAO, titled with the item word, for example "Formas de Pagamento".
    dtsCadastros.setColumns({{QStringLiteral("DESCRICAO"), m_item, {}}});
    setWindowTitle(windowTitle() + QStringLiteral(" [") + m_item + QStringLiteral("]"));
    AbreLista();
    // The column's declared length becomes the field's limit only when the query reports a
    // positive one; otherwise the limit of 50 stays.
    const int coluna = datCadastros.fieldIndex(QStringLiteral("DESCRICAO"));
    if (coluna >= 0 && datCadastros.fieldInfo(coluna).charLength > 0)
        txtDescricao->setMaxLength(datCadastros.fieldInfo(coluna).charLength);
    VaiParaUltimo();
    // Remover is enabled only when the list has rows.
    btnRemover->setEnabled(!datCadastros.isEmpty());
}

void TfrmManutencaoCadastros::AbreLista()
{
    datCadastros.close();
    datCadastros.open();
}

// Moves the query to its last row and makes the matching grid row current and visible. The grid
// row is the query's recNo, so the model's rows follow the query's order. An empty list changes
// nothing.
void TfrmManutencaoCadastros::VaiParaUltimo()
{
    if (datCadastros.isEmpty())
        return;
    datCadastros.last();
    const QModelIndex idx = dtsCadastros.index(datCadastros.recNo(), 0);
    grdCadastros->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grdCadastros->scrollTo(idx);
}

QString TfrmManutencaoCadastros::DescricaoAtual() const
{
    if (!datCadastros.isOpen() || datCadastros.isEmpty())
        return {};
    // The grid's current row is used when there is one; otherwise the query's own position is
    // used. Any row outside 0..recordCount-1 gives "".
    int row = grdCadastros->currentIndex().isValid() ? grdCadastros->currentIndex().row() : datCadastros.recNo();
    if (row < 0 || row >= datCadastros.recordCount())
        return {};
    return datCadastros.fieldAt(row, datCadastros.fieldIndex(QStringLiteral("DESCRICAO"))).asString();
}

// Called from eventFilter for each key press on the field that produces text. That brings the
// limit back to 50 even after ConfiguraCadastro set the column's length.
void TfrmManutencaoCadastros::txtDescricaoKeyPress()
{
    // Setting a line edit's length sets its text again (cursor to the end,
    // no selection), which would turn Delete, Ctrl+A and typing over a
    // selection into appending: set it only when it changes.
    if (txtDescricao->maxLength() != 50)
        txtDescricao->setMaxLength(50);
}

// Validates the typed text, refuses an empty or already stored description, inserts it, commits,
// then shows the reopened list on its last row with the field cleared.
void TfrmManutencaoCadastros::btnAdicionarClick()
{
    if (m_tabela.isEmpty())
        return;
    // 1. Trailing commas go, one at a time.
    QString texto = txtDescricao->text();
    // For example "SOPAS,," becomes "SOPAS". " SOPAS , " keeps its commas because it ends in a
    // blank, not a comma.
    while (texto.endsWith(QLatin1Char(',')))
        texto.chop(1);
    // The field shows the text without its trailing commas but still untrimmed; only the value
    // stored is trimmed and upper-cased.
    txtDescricao->setText(texto);
    // Blanks around the text would make a second entry of the same
    // description (or a raw key error): they go too.
    texto = ui::upperText(texto.trimmed());
    // 2. Nothing typed.
    if (texto.isEmpty()) {
        ui::avisoSistema(QStringLiteral("Nenhum(a) ") + m_item + QStringLiteral(" foi informado(a)!"),
                         ui::MessageIcon::Warning, this);
        txtDescricao->setFocus();
        return;
    }
    // 3. Already listed (exact comparison).
    const QVariant existe = db::Query::scalar(
        traCadastros, QStringLiteral("SELECT COUNT(*) AS QTD FROM ") + m_tabela + QStringLiteral(" WHERE DESCRICAO = :DESCRICAO"),
        {{QStringLiteral("DESCRICAO"), texto}});
    // The COUNT uses DESCRICAO = value, so only an identical upper-cased text counts as a repeat.
    if (existe.toInt() > 0) {
        ui::avisoSistema(PrimeirasMaiusculas(m_item) + QStringLiteral(" informado(a) já foi cadastrado(a)!"),
                         ui::MessageIcon::Warning, this);
        txtDescricao->setFocus();
        return;
    }
    // 4. Insert and commit.
    traCadastros.start();
    // Only the description is given in the INSERT; any other column of the table is left to the
    // database.
    db::Query::execute(traCadastros, QStringLiteral("INSERT INTO ") + m_tabela + QStringLiteral(" (DESCRICAO) VALUES (:DESCRICAO)"),
                       {{QStringLiteral("DESCRICAO"), texto}});
    // Each addition is committed on its own, so Cancelar afterwards does not undo it.
    traCadastros.commit();
    // 5. The list again, on its last row.
    AbreLista();
    // The list is ordered by DESCRICAO, so the last row is the alphabetically last entry and not
    // necessarily the one just added.
    VaiParaUltimo();
    btnRemover->setEnabled(true);
    txtDescricao->clear();
    txtDescricao->setFocus();
}

// Asks first, then deletes every row whose DESCRICAO equals the current grid row's text and
// commits. A delete the database refuses shows the reference message and keeps the row.
void TfrmManutencaoCadastros::btnRemoverClick()
{
    if (m_tabela.isEmpty())
        return;
    // 1. Ask first.
    if (!ui::pergunta(QStringLiteral("Deseja remover a ") + m_item + QStringLiteral(" selecionada?"),
                      ui::caption::Confirmacao, this)) {
        txtDescricao->setFocus();
        return;
    }
    // 2. The description of the current row into the field; the statement
    // takes the stored text itself.
    const QString descricao = DescricaoAtual();
    // Shows the description being removed in the field. On success it is selected afterwards, so
    // typing replaces it.
    txtDescricao->setText(descricao);
    // 3./4. Delete; a description still referred to stays.
    try {
        // Only a db::Error is caught here; any other exception leaves the handler.
        traCadastros.start();
        db::Query::execute(traCadastros, QStringLiteral("DELETE FROM ") + m_tabela + QStringLiteral(" WHERE DESCRICAO = :DESCRICAO"),
                           {{QStringLiteral("DESCRICAO"), descricao}});
    } catch (const db::Error&) {
        // Every db::Error from start or the DELETE gets this text about remaining references,
        // whatever its cause.
        ui::erroSistema(QStringLiteral("Não foi possível remover o(a) ") + m_item
                            + QStringLiteral(" selecionado(a), pois ainda existem referências a(o) mesmo(a)!"),
                        this);
        txtDescricao->setFocus();
        return;
    }
    // 5. Commit and show the list again.
    traCadastros.commit();
    AbreLista();
    VaiParaUltimo();
    btnRemover->setEnabled(!datCadastros.isEmpty());
    txtDescricao->setFocus();
    txtDescricao->selectAll();
}

// Result 1 is the one value on which ManutencaoCadastro refills the caller's list.
void TfrmManutencaoCadastros::btnConfirmarClick()
{
    traCadastros.commit();
    done(1);
}

// Result 2 makes ManutencaoCadastro skip the refill, although additions and removals already made
// were committed.
void TfrmManutencaoCadastros::btnCancelarClick()
{
    done(2);
}

// Esc closes only after a yes to the question, and then closes like Cancelar.
void TfrmManutencaoCadastros::FormKeyDownEsc()
{
    if (ui::pergunta(QStringLiteral("Deseja fechar a janela?"), ui::caption::Confirmacao, this))
        btnCancelarClick();
}

void TfrmManutencaoCadastros::keyPressEvent(QKeyEvent* e)
{
    // Only Esc with no modifier is taken here; the event is accepted so the base dialog does not
    // also act on it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        ui::runGuarded([this] { FormKeyDownEsc(); });
        return;
    }
    ui::Dialog::keyPressEvent(e);
}

// Observes key presses on txtDescricao without consuming them; the base filter still decides what
// happens to each event.
bool TfrmManutencaoCadastros::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDescricao && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Keys without text, such as arrows or Shift, do not touch the limit.
        if (!k->text().isEmpty())
            txtDescricaoKeyPress();
    }
    return ui::Dialog::eventFilter(watched, event);
}

// ---- The callers' side ------------------------------------------------------------

QStringList DescricoesCadastro(db::Transaction& tr, const QString& Tabela)
{
    // SqlLista is also the check on the name: an unknown table gives an empty statement and a
    // Usage error, never a query.
    const QString sql = TfrmManutencaoCadastros::SqlLista(Tabela);
    if (sql.isEmpty())
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("Unknown lookup table: ") + Tabela);
    db::Query q(tr, sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q[QStringLiteral("DESCRICAO")].asString();
    q.close();
    return out;
}

// Keeps the selection across a refill. A PickList is read through its stored text; any other combo
// box is read through its current text.
void RecarregaMantendoTexto(QComboBox* lista, const std::function<void()>& recarregar)
{
    auto* pick = qobject_cast<ui::PickList*>(lista);
    const QString anterior = pick ? pick->storedText() : lista->currentText();
    // Whether the pick list shows a stored value that is absent from its items; read before the
    // refill changes the items.
    const bool foraDaLista = pick && pick->showsValueNotInList();
    recarregar();
    if (pick) {
        // The previous text stays if it is still an item, or if it was already shown out of the
        // list; otherwise the pick list is left with no selection.
        if (foraDaLista || pick->items().contains(anterior))
            pick->setStoredText(anterior);
        else
            pick->setCurrentIndex(-1);
    } else {
        // findText gives -1 for a text no longer listed, so a plain combo box with a removed entry
        // ends with no selection. For example, "PIX" still present is selected again.
        lista->setCurrentIndex(lista->findText(anterior, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

// Creates a new dialog on every call, shows it modally and returns its result.
int ManutencaoCadastro(QWidget* parent, const QString& Tabela, QComboBox* lista,
                       const std::function<void()>& recarregar)
{
    auto* dlg = new TfrmManutencaoCadastros(parent);
    // The global points at this dialog until its destructor clears it.
    frmManutencaoCadastros = dlg;
    try {
        dlg->ConfiguraCadastro(Tabela);
    } catch (...) {
        // The dialog is deleted here only when configuring it throws; the exception then reaches
        // the caller.
        delete dlg;
        throw;
    }
    const int resultado = ui::showModal(dlg);
    // Without a combo box nothing is refilled, whatever the result.
    if (resultado == 1 && lista) {
        // The default refill reads the table in the session's TraBanco. A caller-supplied reloader
        // replaces it entirely.
        RecarregaMantendoTexto(lista, recarregar ? recarregar : std::function<void()>([lista, Tabela] {
            const QStringList itens = DescricoesCadastro(sessao->TraBanco, Tabela);
            if (auto* pick = qobject_cast<ui::PickList*>(lista)) {
                pick->setItems(itens);
            } else {
                // Signals are blocked while the plain combo box is cleared and refilled, so the
                // caller's change handlers do not see the empty intermediate state.
                // RecarregaMantendoTexto sets the final index afterwards.
                const QSignalBlocker block(lista);
                lista->clear();
                lista->addItems(itens);
            }
        }));
    }
    return resultado;
}
