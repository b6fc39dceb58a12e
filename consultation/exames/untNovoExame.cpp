/*
 * Drives a six-page wizard that builds one custom exam inside the window's own transaction
 * Transacao. The constructor starts that transaction, draws a new code from GEN_EXAMESP_ID,
 * inserts a provisional EXAMESP row and opens qryExames on its EXAMESP_REF rows. MostraPagina
 * moves through the pages; on the last page btnAdicionarClick validates each entry line against
 * the sex and age answers, inserts one EXAMESP_REF row and reopens qryExames so the grid shows it.
 * btnFinalizarClick checks the row counts, writes the final EXAMESP fields, adds a
 * CONSULTAS_EXAMESP row per consultation and commits. btnCancelarClick, and the user close action,
 * roll back instead.
 */
#include "consultation/exames/untNovoExame.h"

#include "app/sessao/Sessao.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "consultation/exames/untExamesRef.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

// Global handle to the open wizard; the destructor clears it only when it still points to that
// window.
TfrmNovoExame* frmNovoExame = nullptr;

// The order must match the Pagina enum and the order of the MontaPagina calls in MontaTela, since
// MostraPagina reads this list at pagina - 1, pagina and pagina + 1.
const QStringList TfrmNovoExame::NomesPaginas = {
    QStringLiteral("Nome"), QStringLiteral("Unidade"), QStringLiteral("Observações"),
    QStringLiteral("Sexo"), QStringLiteral("Idade"),   QStringLiteral("Referências"),
};

namespace {

const QString kTitulo = QStringLiteral("Assistente para criação de um novo exame");
// These exact texts are what EXR_SEX__ and EXR_REF__ receive, and btnAdicionarClick and
// btnFinalizarClick compare stored and shown text against them character for character.
const QString kTodos = QStringLiteral("TODOS");
const QString kMasculino = QStringLiteral("MASCULINO");
const QString kFeminino = QStringLiteral("FEMININO");
const QString kEntre = QStringLiteral("ENTRE");
constexpr int IdadeAberta = 999; // the end age that makes the open-ended band
const QString kImpossivel = QStringLiteral("Impossível continuar. \n");
const QString kInconsistente = QStringLiteral("Os Dados Informados estão inconcistentes ou Incompletos.");

QLabel* rotulo(const QString& texto, QWidget* parent)
{
    return ui::plainLabel(texto, parent);
}

QPushButton* botao(const char* nome, const QString& texto, QWidget* parent)
{
    return ui::plainButton(QString::fromLatin1(nome), texto, parent);
}

// "SIM" (0) and "NÃO" (1), "NÃO" preset: the index is what EXP_SEX__ and
// EXP_IDA__ store.
QButtonGroup* simNao(const char* nome, const QString& pergunta, QWidget* pagina)
{
    auto* caixa = new QFrame(pagina);
    caixa->setObjectName(QString::fromLatin1(nome));
    caixa->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(caixa);
    v->addWidget(rotulo(pergunta, caixa));
    auto* grupo = new QButtonGroup(caixa);
    grupo->setObjectName(QString::fromLatin1(nome));
    int i = 0;
    for (const QString& t : {QStringLiteral("SIM"), QStringLiteral("NÃO")}) {
        auto* r = new QRadioButton(t, caixa);
        r->setObjectName(QString::fromLatin1(nome) + QString::number(i));
        // The ids 0 and 1 given here are what checkedId() returns, so they feed VariaSexo,
        // VariaIdade and the EXP_SEX__ and EXP_IDA__ columns directly.
        grupo->addButton(r, i++);
        v->addWidget(r);
    }
    // With "NÃO" preset, checkedButton() always has a button, which MostraPagina relies on when it
    // focuses the Sexo or Idade page, and an untouched page counts as "no variation".
    grupo->button(1)->setChecked(true);
    v->addStretch(1);
    // The page must already have a layout; MontaPagina gives each page a QVBoxLayout before simNao
    // is called.
    pagina->layout()->addWidget(caixa);
    return grupo;
}

} // namespace

TfrmNovoExame::TfrmNovoExame(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      qryExames(Transacao, QStringLiteral("SELECT * FROM EXAMESP_REF WHERE EXR_EXA__ = :EXAME ORDER BY EXR_COD__;")),
      dtsExames(qryExames)
{
    setObjectName(QStringLiteral("frmNovoExame"));
    setWindowTitle(QStringLiteral("Novo Exame Personalizado"));
    // No border icons: the wizard's own buttons end it.
    setCloseBox(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    // Any user close goes through btnCancelarClick, so the transaction is rolled back and the
    // result is 2, as with the Cancelar button.
    setUserCloseAction([this] { ui::runGuarded([this] { btnCancelarClick(); }); });
    setFixedSize(623, 358);
    MontaTela();
    // Enter then moves focus like Tab across the window; memOBS is exempted through its
    // NoEnterAdvance tag.
    ui::installEnterAsTab(this);

    // 1. The provisional exam, inside the wizard's own transaction.
    Transacao.start();
    // The code is drawn inside the started transaction, but a Firebird generator increment is not
    // undone by a rollback, so a cancelled wizard still uses up that code.
    CodigoExame = db::Query::scalar(Transacao, QStringLiteral("SELECT GEN_ID(GEN_EXAMESP_ID,1) AS CODIGO FROM RDB$DATABASE"))
                      .toInt();
    // The provisional row exists so that the EXAMESP_REF rows can refer to CodigoExame; its
    // placeholder name, unit and the 0 values are replaced by the UPDATE in btnFinalizarClick.
    db::Query::execute(Transacao,
                       QStringLiteral("INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) "
                                      "VALUES (:EXP_COD__, :EXP_NOM__, :EXP_UNI__, :EXP_SEX__, :EXP_IDA__)"),
                       {{QStringLiteral("EXP_COD__"), CodigoExame},
                        {QStringLiteral("EXP_NOM__"), QStringLiteral("NOVO EXAME")},
                        {QStringLiteral("EXP_UNI__"), QStringLiteral("UNIDADE")},
                        {QStringLiteral("EXP_SEX__"), 0},
                        {QStringLiteral("EXP_IDA__"), 0}});
    // Opened while the exam still has no reference rows, so the grid starts empty and
    // ContaReferencias returns 0.
    ReabreReferencias();
    MostraPagina(PaginaNome);
}

TfrmNovoExame::~TfrmNovoExame()
{
    // Transacao (an ordinary transaction) rolls back what was not finished.
    if (frmNovoExame == this)
        frmNovoExame = nullptr;
}

QWidget* TfrmNovoExame::MontaPagina(const QString& subtitulo)
{
    // The subtitle is kept as a property on the page so that MostraPagina can show it in
    // lblSubtitulo when the page becomes current.
    auto* p = new QWidget(Paginas);
    p->setProperty("subtitulo", subtitulo);
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(8, 8, 8, 8);
    // The stack index equals the order of creation, which is what the Pagina values assume.
    Paginas->addWidget(p);
    return p;
}

void TfrmNovoExame::MontaTela()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 6);
    raiz->setSpacing(4);

    auto* cabecalho = new QFrame(this);
    cabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    cabecalho->setAutoFillBackground(true);
    QPalette pal = cabecalho->palette();
    pal.setColor(QPalette::Window, Qt::white);
    cabecalho->setPalette(pal);
    auto* vc = new QVBoxLayout(cabecalho);
    vc->setContentsMargins(10, 6, 10, 6);
    lblTitulo = rotulo(kTitulo, cabecalho);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitulo->setFont(f);
    lblSubtitulo = rotulo(QString(), cabecalho);
    lblSubtitulo->setObjectName(QStringLiteral("lblSubtitulo"));
    vc->addWidget(lblTitulo);
    vc->addWidget(lblSubtitulo);
    raiz->addWidget(cabecalho);

    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(6, 0, 6, 0);
    // The route map: where "< Voltar" and "Avançar >" lead.
    auto* mapa = new QFrame(this);
    mapa->setObjectName(QStringLiteral("RouteMap"));
    mapa->setFrameShape(QFrame::StyledPanel);
    mapa->setFixedWidth(130);
    mapa->setAutoFillBackground(true);
    QPalette pm = mapa->palette();
    pm.setColor(QPalette::Window, QColor(0, 0, 128));
    pm.setColor(QPalette::WindowText, Qt::white);
    mapa->setPalette(pm);
    auto* vm = new QVBoxLayout(mapa);
    lblVoltarPara = rotulo(QString(), mapa);
    lblVoltarPara->setObjectName(QStringLiteral("lblVoltarPara"));
    lblPasso = rotulo(QString(), mapa);
    lblPasso->setObjectName(QStringLiteral("lblPasso"));
    lblAvancarPara = rotulo(QString(), mapa);
    lblAvancarPara->setObjectName(QStringLiteral("lblAvancarPara"));
    for (QLabel* l : {lblVoltarPara, lblPasso, lblAvancarPara}) {
        l->setWordWrap(true);
        vm->addWidget(l);
        vm->addSpacing(10);
    }
    vm->addStretch(1);
    meio->addWidget(mapa);

    Paginas = new QStackedWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    meio->addWidget(Paginas, 1);
    raiz->addLayout(meio, 1);

    // Nome
    QWidget* p = MontaPagina(QStringLiteral("Nome do Exame"));
    p->layout()->addWidget(rotulo(QStringLiteral("Entre com o Nome do Exame:"), p));
    txtNome = new ui::LineEdit(p); // one line: a pasted line break goes
    txtNome->setObjectName(QStringLiteral("txtNome"));
    txtNome->setMaxLength(100);
    p->layout()->addWidget(txtNome);
    // The cast holds because MontaPagina always installs a QVBoxLayout on the page.
    static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
    // Unidade
    p = MontaPagina(QStringLiteral("Unidade de medida do exame"));
    p->layout()->addWidget(rotulo(QStringLiteral("Unidade de Medida:"), p));
    txtUnidade = new ui::LineEdit(p);
    txtUnidade->setObjectName(QStringLiteral("txtUnidade"));
    txtUnidade->setMaxLength(20);
    p->layout()->addWidget(txtUnidade);
    static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
    // Observações
    p = MontaPagina(QStringLiteral("Observações do Exame"));
    memOBS = new ui::Memo(p);
    memOBS->setObjectName(QStringLiteral("memOBS"));
    // Exempts the memo from the Enter-as-Tab handling installed in the constructor.
    ui::setTag(memOBS, ui::NoEnterAdvance);
    p->layout()->addWidget(memOBS);
    // Sexo, Idade
    p = MontaPagina(QStringLiteral("Sexo"));
    radSexo = simNao("radSexo", QStringLiteral("A faixa normal do exame varia com o sexo do paciente?"), p);
    p = MontaPagina(QStringLiteral("Idade"));
    radIdade = simNao("radIdade", QStringLiteral("A faixa normal do exame varia com a idade do paciente?"), p);

    // Referências: one entry line and the rows entered so far.
    p = MontaPagina(QStringLiteral("Referências de Normalidades"));
    auto* linha = new QGridLayout;
    linha->setHorizontalSpacing(4);
    cboSexo = new ui::PickList(p);
    cboSexo->setObjectName(QStringLiteral("cboSexo"));
    cboSexo->setItems({kTodos, kMasculino, kFeminino});
    // The sex of an entry line is set only by the code, in EntraReferencias and btnAdicionarClick,
    // never by the user.
    cboSexo->setReadOnly(true);
    cboSexo->setFocusPolicy(Qt::NoFocus);
    txtIdade01 = new ui::IntegerEdit(p);
    txtIdade01->setObjectName(QStringLiteral("txtIdade01"));
    txtIdade01->setZeroAsEmpty(false);
    // The start age is derived rather than typed: 0 for the first band of a chain, then the
    // previous end age plus 1.
    ui::setEditable(txtIdade01, false);
    txtIdade01->setFocusPolicy(Qt::NoFocus);
    txtIdade01->setFixedWidth(40);
    txtIdade02 = new ui::IntegerEdit(p);
    txtIdade02->setObjectName(QStringLiteral("txtIdade02"));
    txtIdade02->setZeroAsEmpty(false);
    // Three digits are enough to type IdadeAberta, 999.
    txtIdade02->setMaxLength(3);
    txtIdade02->setFixedWidth(40);
    cboReferencia = new ui::PickList(p);
    cboReferencia->setObjectName(QStringLiteral("cboReferencia"));
    cboReferencia->setItems({QStringLiteral(">"), QStringLiteral("<"), kEntre});
    // With ENTRE preset, both value fields show the first time the page opens.
    cboReferencia->setStoredText(kEntre);
    // Values as typed, digits and one decimal comma.
    auto* valido = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*,?[0-9]*")), this);
    txtValor01 = new QLineEdit(p);
    txtValor01->setObjectName(QStringLiteral("txtValor01"));
    txtValor02 = new QLineEdit(p);
    txtValor02->setObjectName(QStringLiteral("txtValor02"));
    for (QLineEdit* e : {txtValor01, txtValor02}) {
        e->setMaxLength(10);
        e->setValidator(valido);
        e->setFixedWidth(60);
    }
    // The sex and the kind of reference show their longest entry whole.
    for (QComboBox* c : {static_cast<QComboBox*>(cboSexo), static_cast<QComboBox*>(cboReferencia)}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumWidth(c->sizeHint().width());
    }
    linha->addWidget(rotulo(QStringLiteral("Sexo:"), p), 0, 0);
    linha->addWidget(cboSexo, 0, 1);
    linha->addWidget(rotulo(QStringLiteral("Idade:"), p), 0, 2);
    linha->addWidget(txtIdade01, 0, 3);
    linha->addWidget(txtIdade02, 0, 4);
    linha->addWidget(rotulo(QStringLiteral("Ref.:"), p), 0, 5);
    linha->addWidget(cboReferencia, 0, 6);
    linha->addWidget(txtValor01, 0, 7);
    linha->addWidget(txtValor02, 0, 8);
    static_cast<QVBoxLayout*>(p->layout())->addLayout(linha);
    btnAdicionar = botao("btnAdicionar", QStringLiteral("Adicionar Informação Listada Acima"), p);
    p->layout()->addWidget(btnAdicionar);
    grdReferencias = new QTableView(p);
    grdReferencias->setObjectName(QStringLiteral("grdReferencias"));
    // The column setup is applied to the model before the grid is bound to it.
    ColunasReferenciasP(dtsExames);
    ui::setupReadOnlyGrid(grdReferencias, &dtsExames);
    grdReferencias->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdReferencias->setFocusPolicy(Qt::NoFocus);
    p->layout()->addWidget(grdReferencias);

    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(6, 0, 6, 0);
    btnReiniciar = botao("btnReiniciar", QStringLiteral("&Reiniciar"), this);
    btnVoltar = botao("btnVoltar", QStringLiteral("< &Voltar"), this);
    btnAvancar = botao("btnAvancar", QStringLiteral("&Avançar >"), this);
    btnFinalizar = botao("btnFinalizar", QStringLiteral("&Finalizar"), this);
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"), this);
    barra->addWidget(btnReiniciar);
    barra->addStretch(1);
    for (QPushButton* b : {btnVoltar, btnAvancar, btnFinalizar, btnCancelar})
        barra->addWidget(b);
    raiz->addLayout(barra);

    ui::connectClick(btnReiniciar, this, &TfrmNovoExame::btnReiniciarClick);
    ui::connectClick(btnVoltar, this, &TfrmNovoExame::btnVoltarClick);
    ui::connectClick(btnAvancar, this, &TfrmNovoExame::btnAvancarClick);
    ui::connectClick(btnFinalizar, this, &TfrmNovoExame::btnFinalizarClick);
    ui::connectClick(btnCancelar, this, &TfrmNovoExame::btnCancelarClick);
    ui::connectClick(btnAdicionar, this, &TfrmNovoExame::btnAdicionarClick);
    // A change of the reference kind clears both values, because their meaning depends on the
    // kind.
    connect(cboReferencia, &QComboBox::currentIndexChanged, this, ui::guarded(this, &TfrmNovoExame::cboReferenciaChange));
}

int TfrmNovoExame::PaginaAtual() const
{
    return Paginas->currentIndex();
}

bool TfrmNovoExame::VariaSexo() const
{
    // checkedId 0 is "SIM"; since "NÃO" is preset, an unanswered question reads as false.
    return radSexo->checkedId() == 0;
}

bool TfrmNovoExame::VariaIdade() const
{
    return radIdade->checkedId() == 0;
}

void TfrmNovoExame::MostraPagina(int pagina)
{
    Paginas->setCurrentIndex(pagina);
    // For pagina 3 (Sexo), the route map reads "Voltar para Observações", "Passo 4 de 6 Sexo" and
    // "Avançar para Idade".
    lblSubtitulo->setText(Paginas->currentWidget()->property("subtitulo").toString());
    const int total = int(NomesPaginas.size());
    const bool ultima = pagina == PaginaReferencias;
    lblVoltarPara->setText(pagina > 0 ? QStringLiteral("Voltar para\n") + NomesPaginas[pagina - 1] : QString());
    lblPasso->setText(QStringLiteral("Passo %1 de %2\n").arg(pagina + 1).arg(total) + NomesPaginas[pagina]);
    lblAvancarPara->setText(!ultima ? QStringLiteral("Avançar para\n") + NomesPaginas[pagina + 1] : QString());
    btnVoltar->setEnabled(pagina > 0);
    btnAvancar->setVisible(!ultima);
    btnReiniciar->setVisible(ultima);
    btnFinalizar->setVisible(ultima);
    // Each visit to the last page goes through EntraReferencias, which resets the entry line; the
    // other pages only receive focus.
    if (ultima)
        EntraReferencias();
    else if (pagina == PaginaNome)
        txtNome->setFocus();
    else if (pagina == PaginaUnidade)
        txtUnidade->setFocus();
    else if (pagina == PaginaObservacoes)
        memOBS->setFocus();
    else
        (pagina == PaginaSexo ? radSexo : radIdade)->checkedButton()->setFocus();
}

void TfrmNovoExame::EntraReferencias()
{
    txtValor01->clear();
    txtValor02->clear();
    btnAdicionar->setEnabled(true);
    // When the range varies with sex, entry starts with the male chain and btnAdicionarClick moves
    // on to the female one.
    cboSexo->setStoredText(VariaSexo() ? kMasculino : kTodos);
    txtIdade01->setValue(0);
    txtIdade02->setValue(0);
    // Without age variation, both ages stay 0 and cannot be changed.
    ui::setEditable(txtIdade02, VariaIdade());
    txtIdade02->setFocusPolicy(VariaIdade() ? Qt::StrongFocus : Qt::NoFocus);
    // The second value is needed only for an interval (ENTRE).
    txtValor02->setVisible(cboReferencia->storedText() == kEntre);
    if (VariaIdade())
        txtIdade02->setFocus();
    else
        txtValor01->setFocus();
}

void TfrmNovoExame::ReabreReferencias()
{
    // The query is closed and reopened with the parameter so that rows inserted earlier in this
    // same transaction show up in the grid and in recordCount.
    qryExames.close();
    qryExames.setParam(QStringLiteral("EXAME"), CodigoExame);
    qryExames.open();
}

int TfrmNovoExame::ContaReferencias()
{
    // A closed query counts as no rows.
    return qryExames.isOpen() ? qryExames.recordCount() : 0;
}

void TfrmNovoExame::btnAvancarClick()
{
    const int pagina = PaginaAtual();
    // Only the name is required; the unit and the observation may stay empty.
    if (pagina == PaginaNome && txtNome->text().trimmed().isEmpty()) {
        ui::informacao(QStringLiteral("Impossível Continuar. Não foi informado o nome do exame."));
        txtNome->setFocus();
        return;
    }
    if (pagina < PaginaReferencias)
        MostraPagina(pagina + 1);
}

void TfrmNovoExame::btnVoltarClick()
{
    const int pagina = PaginaAtual();
    if (pagina == PaginaReferencias) {
        // The rows entered follow the answers given: changing an answer
        // means starting again.
        ui::informacao(QStringLiteral("Impossível Voltar. Se for necessário realizar alterações reinicie o assistente."));
        return;
    }
    if (pagina > 0)
        MostraPagina(pagina - 1);
}

void TfrmNovoExame::btnReiniciarClick()
{
    if (!ui::confirmacao(QStringLiteral("Tem Certeza de que Deseja Reiniciar a Inclusão do Exame?")))
        return;
    // Only the reference rows are deleted. The provisional EXAMESP row, the typed name, unit and
    // observation, and both answers stay, and the wizard returns to the Nome page.
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM EXAMESP_REF WHERE EXR_EXA__ = :EXAME"),
                       {{QStringLiteral("EXAME"), CodigoExame}});
    ReabreReferencias();
    MostraPagina(PaginaNome);
}

void TfrmNovoExame::cboReferenciaChange()
{
    txtValor01->clear();
    txtValor02->clear();
    txtValor02->setVisible(cboReferencia->storedText() == kEntre);
}

void TfrmNovoExame::btnAdicionarClick()
{
    // The checks run in order: the row count allowed by the answers, the age band, then the
    // values. The first failure shows a message and returns without writing.
    const bool sexo = VariaSexo(), idade = VariaIdade();
    const int linhas = ContaReferencias();
    const QString sexoMostrado = cboSexo->storedText();
    // Without sex or age variation, a single reference row is allowed, so a second Adicionar is
    // refused.
    if (!sexo && !idade && linhas > 0) {
        ui::informacao(kImpossivel + QStringLiteral("Sem a variação de sexo e de idade só é permitido um valor de Normalidade"));
        return;
    }
    // With sex variation only: 0 rows passes; 1 row passes unless its EXR_SEX__ equals the sex now
    // shown; 2 or more rows are refused.
    if (sexo && !idade) {
        bool repetido = false;
        if (linhas > 0) {
            qryExames.first();
            repetido = qryExames[QStringLiteral("EXR_SEX__")].asString() == sexoMostrado;
        }
        if (linhas >= 2 || repetido) {
            ui::informacao(kImpossivel + QStringLiteral("Variando somente com o sexo só são permitidos dois valore de "
                                                        "Normalidade, um Masculino e um Feminino"));
            return;
        }
    }
    // An empty age field counts as 0, which lets the no-age case leave both fields at 0.
    const int inicio = int(ui::integerOrZero(txtIdade01->text()));
    const int fim = int(ui::integerOrZero(txtIdade02->text()));
    // With age variation, 0 to 12 passes, while 13 to 13 or 13 to 5 is refused; without it, this
    // check is skipped and both ages stay 0.
    if (idade && inicio >= fim) {
        ui::informacao(kImpossivel + QStringLiteral("A Idade Inicial não pode ser maior e nem igual a Idade Final"));
        txtIdade02->setFocus();
        return;
    }
    const QString tipo = cboReferencia->storedText();
    const bool entre = tipo == kEntre;
    // A bound that is no number would count as 0 and flag every value.
    const std::optional<double> v1 = ui::parseNumber(txtValor01->text());
    const std::optional<double> v2 = ui::parseNumber(txtValor02->text());
    // For ">" or "<", only the first value is required; the second is checked only for ENTRE.
    if (!v1 || (entre && !v2)) {
        ui::informacao(kImpossivel + QStringLiteral("Valor de Referência Inválido ou não Informado."));
        (!v1 ? txtValor01 : txtValor02)->setFocus();
        return;
    }
    // For an interval, "3,5" to "2" or "2" to "2" is refused.
    if (entre && *v1 >= *v2) {
        ui::informacao(kImpossivel + QStringLiteral("Valor Inicial do Intervalo não pode ser maior e nem igual ao Valor Final"));
        txtValor01->setFocus();
        return;
    }

    // An end age of 999 marks the open band. For 13 to 999 the row stores EXR_IDA_1 ">" and
    // EXR_IDA_2 "13", while 0 to 12 stores "0" and "12". The values are stored as typed, comma
    // included, and EXR_VAL_2 is empty unless the kind is ENTRE.
    const bool aberta = fim == IdadeAberta;
    db::Query::execute(Transacao,
                       QStringLiteral("INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1, EXR_VAL_2) "
                                      "VALUES (:EXR_EXA__, :EXR_SEX__, :EXR_IDA_1, :EXR_IDA_2, :EXR_REF__, :EXR_VAL_1, :EXR_VAL_2)"),
                       {{QStringLiteral("EXR_EXA__"), CodigoExame},
                        {QStringLiteral("EXR_SEX__"), sexoMostrado},
                        {QStringLiteral("EXR_IDA_1"), aberta ? QStringLiteral(">") : QString::number(inicio)},
                        {QStringLiteral("EXR_IDA_2"), aberta ? QString::number(inicio) : QString::number(fim)},
                        {QStringLiteral("EXR_REF__"), tipo},
                        {QStringLiteral("EXR_VAL_1"), txtValor01->text()},
                        {QStringLiteral("EXR_VAL_2"), entre ? txtValor02->text() : QString()}});
    // Reopening refreshes the grid and the count that the next Adicionar and btnFinalizarClick
    // use.
    ReabreReferencias();
    txtValor01->clear();
    txtValor02->clear();

    // The next entry.
    if (sexo && !idade) {
        // The shown sex alternates, so the second row of a sex-only exam is the opposite sex of
        // the first.
        cboSexo->setStoredText(sexoMostrado == kMasculino ? kFeminino : kMasculino);
        txtValor01->setFocus();
    } else if (idade && !aberta) {
        // The next band follows this one; keeping 999 adds the open-ended band.
        txtIdade01->setValue(fim + 1);
        txtIdade02->setValue(IdadeAberta);
        txtIdade02->setFocus();
        txtIdade02->selectAll();
    } else if (idade) {
        // The open-ended band closes a chain: the female one follows the male one.
        if (sexoMostrado == kMasculino)
            cboSexo->setStoredText(kFeminino);
        else
            btnAdicionar->setEnabled(false);
        txtIdade01->setValue(0);
        txtIdade02->setValue(0);
        txtIdade02->setFocus();
    } else {
        txtValor01->setFocus();
    }
}

void TfrmNovoExame::btnFinalizarClick()
{
    const bool sexo = VariaSexo(), idade = VariaIdade();
    const int linhas = ContaReferencias();
    // With no variation, exactly one row is required; zero or more than one is reported as
    // inconsistent.
    if (!sexo && !idade && linhas != 1) {
        ui::informacao(kInconsistente);
        txtValor01->setFocus();
        return;
    }
    if (idade) {
        // Each age chain ends in exactly one open band marked by ">", so 2 are required with sex
        // variation (male and female) and 1 without.
        const int abertas = db::Query::scalar(Transacao,
                                              QStringLiteral("SELECT COUNT(EXR_COD__) AS CONT FROM EXAMESP_REF "
                                                             "WHERE EXR_EXA__ = :EXAME AND EXR_IDA_1 = '>'"),
                                              {{QStringLiteral("EXAME"), CodigoExame}})
                                .toInt();
        if (abertas != (sexo ? 2 : 1)) {
            ui::informacao(kInconsistente);
            txtIdade02->setFocus();
            return;
        }
    }
    // With sex variation only, exactly two rows are required, one per sex.
    if (sexo && !idade && linhas != 2) {
        ui::informacao(kInconsistente);
        txtValor01->setFocus();
        return;
    }
    // The wizard writes only the exam it made itself, unseen by the other
    // workstations until it ends: nothing of theirs to hold. A connection
    // lost meanwhile took that exam and its ranges with it: refused, and
    // nothing is written (no patient gets a value of an exam that is not).
    const int gravados = db::Query::execute(Transacao,
                       QStringLiteral("UPDATE EXAMESP SET EXP_NOM__ = :EXP_NOM__, EXP_UNI__ = :EXP_UNI__, EXP_SEX__ = :EXP_SEX__, "
                                      "EXP_IDA__ = :EXP_IDA__, EXP_OBS__ = :EXP_OBS__ WHERE EXP_COD__ = :EXP_COD__"),
                       {{QStringLiteral("EXP_NOM__"), txtNome->text()},
                        {QStringLiteral("EXP_UNI__"), txtUnidade->text()},
                        {QStringLiteral("EXP_SEX__"), radSexo->checkedId()},
                        {QStringLiteral("EXP_IDA__"), radIdade->checkedId()},
                        {QStringLiteral("EXP_OBS__"), memOBS->text()},
                        {QStringLiteral("EXP_COD__"), CodigoExame}});
    if (gravados != 1) {
        Transacao.rollback();
        ui::informacao(QStringLiteral("Impossível Continuar. A conexão com o servidor do banco de dados foi perdida "
                                      "durante a inclusão do exame e o que foi registrado nela se perdeu. Cancele e "
                                      "inicie o assistente novamente."),
                       this);
        return;
    }
    // Every existing consultation gets a value row of 0 for the new exam in the same transaction.
    // The CAST gives the parameter a type inside the SELECT list.
    db::Query::execute(Transacao,
                       QStringLiteral("INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) "
                                      "SELECT CON_COD__, CAST(:EXAME AS INTEGER), 0 FROM CONSULTAS"),
                       {{QStringLiteral("EXAME"), CodigoExame}});
    // The exam, its reference rows and the consultation rows become visible together, or not at
    // all.
    Transacao.commit();
    // 1 means the exam was created; btnCancelarClick returns 2.
    done(1);
}

void TfrmNovoExame::btnCancelarClick()
{
    // The transaction may already have ended, after the rollback in btnFinalizarClick.
    if (Transacao.inTransaction())
        Transacao.rollback();
    done(2);
}
