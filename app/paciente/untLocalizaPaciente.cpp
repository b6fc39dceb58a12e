/*
 * Searches patients by name or code and loads the chosen one into the patient window.
 * qryPacientes, run in the session's TraBanco, feeds the grid through dtsPacientes. Enter in the
 * search field runs txtBuscaEnter, which rebuilds the query. Enter or a double click in the grid
 * confirms the current row: CodigoAtual gives its code, which goes to frmPaciente->Selecionar.
 * Both Enter keys are caught by the dialog's event filter rather than by the widgets.
 */
#include "app/paciente/untLocalizaPaciente.h"

#include "app/sessao/Sessao.h"
#include "app/paciente/untPaciente.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Placement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmLocalizaPaciente* frmLocalizaPaciente = nullptr;

TfrmLocalizaPaciente::TfrmLocalizaPaciente(QWidget* parent)
    : ui::Dialog(parent),
      qryPacientes(sessao->TraBanco, QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_COD__ = 0;")),
      dtsPacientes(qryPacientes)
{
    setObjectName(QStringLiteral("frmLocalizaPaciente"));
    setWindowTitle(QStringLiteral("Localização de Pacientes"));
    resize(560, 420);

    auto* outer = new QVBoxLayout(this);
    lblNota = new QLabel(QStringLiteral("Digite o NOME ou o CÓDIGO do paciente a ser localizado e pressione o <ENTER>"), this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setTextFormat(Qt::PlainText);
    outer->addWidget(lblNota);
    txtBusca = new ui::UpperLineEdit(this);
    txtBusca->setObjectName(QStringLiteral("txtBusca"));
    txtBusca->setMaxLength(TamanhoBusca); // a name is at most as long as PAC_NOM__
    outer->addWidget(txtBusca);

    // Only code and name are shown, with the code column right-aligned and 70 pixels wide.
    dtsPacientes.addColumn(QStringLiteral("PAC_COD__"), QStringLiteral("Código"), {}, Qt::AlignRight | Qt::AlignVCenter);
    dtsPacientes.addColumn(QStringLiteral("PAC_NOM__"), QStringLiteral("Nome"));
    grdResultado = new QTableView(this);
    grdResultado->setObjectName(QStringLiteral("grdResultado"));
    ui::setupReadOnlyGrid(grdResultado, &dtsPacientes);
    grdResultado->horizontalHeader()->setStretchLastSection(true);
    grdResultado->setColumnWidth(0, 70);
    outer->addWidget(grdResultado, 1);

    auto* botoes = new QHBoxLayout;
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnConfirmar, btnCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    outer->addLayout(botoes);

    ui::connectClick(btnConfirmar, this, &TfrmLocalizaPaciente::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmLocalizaPaciente::btnCancelarClick);
    connect(grdResultado, &QTableView::doubleClicked, this, ui::guarded([this] { btnConfirmarClick(); }));
    txtBusca->installEventFilter(this);
    grdResultado->installEventFilter(this);
    ui::keepPlacement(this, ui::KeepPosition);

    // The columns are declared before this first open, so the grid is built on the empty result.
    qryPacientes.open(); // no patient has the code 0: the grid starts empty
}

TfrmLocalizaPaciente::~TfrmLocalizaPaciente()
{
    qryPacientes.close();
    if (frmLocalizaPaciente == this)
        frmLocalizaPaciente = nullptr;
}

// With TamanhoBusca 100 the name pattern becomes VARCHAR(102) and the code pattern VARCHAR(100).
// The code is matched without wildcards, so typing 12 finds code 12 but not 112, while the name
// pattern finds any name containing the text.
QString TfrmLocalizaPaciente::SqlBusca()
{
    // The code written in decimal is compared with the text as typed. Both
    // patterns carry the length of the search field (plus the two "%"): a
    // parameter compared with a shorter expression takes that expression's
    // length, and a longer text would fail with "string right truncation"
    // instead of finding nothing.
    return QStringLiteral("SELECT PAC_COD__, PAC_NOM__ FROM PACIENTES "
                          "WHERE PAC_NOM__ LIKE CAST(:NOME AS VARCHAR(%1)) "
                          "OR CAST(PAC_COD__ AS VARCHAR(11)) LIKE CAST(:CODIGO AS VARCHAR(%2)) ORDER BY PAC_NOM__")
        .arg(TamanhoBusca + 2)
        .arg(TamanhoBusca);
}

void TfrmLocalizaPaciente::txtBuscaEnter()
{
    const QString texto = txtBusca->text();
    qryPacientes.close();
    // A blank search lists every patient, ordered by name.
    if (texto.trimmed().isEmpty()) {
        qryPacientes.setSql(QStringLiteral("SELECT PAC_COD__, PAC_NOM__ FROM PACIENTES ORDER BY PAC_NOM__"));
    } else {
        qryPacientes.setSql(SqlBusca());
        qryPacientes.setParam(QStringLiteral("NOME"), QStringLiteral("%") + texto + QStringLiteral("%"));
        qryPacientes.setParam(QStringLiteral("CODIGO"), texto);
    }
    qryPacientes.open();
    // Nothing found: the focus goes back to the field with its text selected, so the next search
    // overwrites it.
    if (qryPacientes.isEmpty()) {
        txtBusca->setFocus();
        txtBusca->selectAll();
        return;
    }
    // Otherwise the first row becomes current and the grid takes the focus, so a second Enter
    // confirms that row.
    const QModelIndex primeiro = dtsPacientes.index(0, 0);
    grdResultado->selectionModel()->setCurrentIndex(primeiro, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grdResultado->setFocus();
}

int TfrmLocalizaPaciente::CodigoAtual() const
{
    // 0 when the query is closed or empty. A grid without a valid current index counts as being on
    // its first row.
    if (!qryPacientes.isOpen() || qryPacientes.isEmpty())
        return 0;
    const QModelIndex atual = grdResultado->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    if (linha < 0 || linha >= qryPacientes.recordCount())
        return 0;
    return qryPacientes.fieldAt(linha, qryPacientes.fieldIndex(QStringLiteral("PAC_COD__"))).asInteger();
}

void TfrmLocalizaPaciente::btnConfirmarClick()
{
    const int codigo = CodigoAtual();
    // A code of 0 loads nothing, and the dialog closes as accepted in every case.
    if (codigo > 0 && frmPaciente)
        frmPaciente->Selecionar(codigo);
    done(QDialog::Accepted);
}

void TfrmLocalizaPaciente::btnCancelarClick()
{
    done(QDialog::Rejected);
}

bool TfrmLocalizaPaciente::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter are handled, and only in the field and the grid. The event is consumed
    // so no other widget acts on it; everything else goes to the base filter.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == txtBusca) {
                ui::runGuarded([this] { txtBuscaEnter(); });
                return true;
            }
            if (watched == grdResultado) {
                ui::runGuarded([this] { btnConfirmarClick(); });
                return true;
            }
        }
    }
    return ui::Dialog::eventFilter(watched, event);
}
