// The settings window's six tabs and their controls.

#include "app/untConfig.h"
#include "consultation/plano/VistaPlano.h"

#include "app/paciente/untPaciente.h"
#include "consultation/exames/untExamesRef.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Every label on the tabs comes from here, so they all share ui::plainLabel's look; the object
// names are given afterwards only where a label needs one, as lblImportante.
QLabel* rotulo(const QString& texto, QWidget* parent)
{
    return ui::plainLabel(texto, parent);
}

// The object name arrives as a Latin-1 literal and is converted here. Several calls then pass a
// QString() text and show only an icon.
QPushButton* botao(const char* nome, const QString& texto, QWidget* parent)
{
    return ui::plainButton(QString::fromLatin1(nome), texto, parent);
}

// Creates a line edit of type Campo, whose class must offer setMaxLength. The control itself then
// limits the typed length: 15 for a meal name, 50 for a group name, 13 for its short name, 100 for
// the clinic and the professional, and 1000 for the e-mail.
template <class Campo>
Campo* campo(const QString& nome, int tamanho, QWidget* parent)
{
    auto* e = new Campo(parent);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    return e;
}

// Builds a group of radio buttons whose ids are their positions in `textos`, so checkedId() reads
// 0 or 1 as noted on radCor and radBusca. The buttons are named after the group, as "radCor0" and
// "radCor1". The first one is checked, so the group is never left without a choice. `textos` must
// not be empty, or button(0) is null.
QButtonGroup* opcoes(const char* nome, const QStringList& textos, QBoxLayout* layout, QWidget* parent)
{
    auto* g = new QButtonGroup(parent);
    g->setObjectName(QString::fromLatin1(nome));
    for (int i = 0; i < textos.size(); ++i) {
        auto* r = new QRadioButton(textos[i], parent);
        r->setObjectName(QString::fromLatin1(nome) + QString::number(i));
        g->addButton(r, i);
        layout->addWidget(r);
    }
    g->button(0)->setChecked(true);
    return g;
}

} // namespace

// Builds the window: the tab strip above and the button bar below. The tabs stay in the order of
// the `abas` table.
void TfrmConfig::MontaTela()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);
    // One entry per tab: the object name, the visible title (UTF-8, because of its accents) and
    // the member function that fills that tab's page.
    const struct {
        const char* nome;
        const char* titulo;
        void (TfrmConfig::*monta)(QWidget*);
    } abas[] = {
        {"tabGeral", " Configurações Gerais  ", &TfrmConfig::MontaAbaGeral},
        {"tabRefeicoes", " Nomes das Refeições  ", &TfrmConfig::MontaAbaRefeicoes},
        {"tabGrupos", "Nomes dos Grupos", &TfrmConfig::MontaAbaGrupos},
        {"tabPlano", " Plano  ", &TfrmConfig::MontaAbaPlano},
        {"tabInquerito", " Inquérito  ", &TfrmConfig::MontaAbaInquerito},
        {"tabExames", "Exames  ", &TfrmConfig::MontaAbaExames},
    };
    // Each page is added to PageControl1 before its builder runs. The builder then lays out the
    // page and sets the control pointers of that area, which the rest of the window reads.
    for (const auto& a : abas) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(a.nome));
        PageControl1->addTab(w, QString::fromUtf8(a.titulo));
        (this->*a.monta)(w);
    }

    auto* barra = new QHBoxLayout;
    btnAlterar = botao("btnAlterar", QStringLiteral("Alterar"), this);
    btnConfirmar = botao("btnConfirmar", QStringLiteral("Confirmar"), this);
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"), this);
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"), this);
    // Alterar, Confirmar and Cancelar sit together on the left at 100 pixels each. The stretch
    // then pushes Fechar to the right edge.
    for (QPushButton* b : {btnAlterar, btnConfirmar, btnCancelar}) {
        b->setFixedWidth(100);
        barra->addWidget(b);
    }
    barra->addStretch(1);
    btnFechar->setFixedWidth(100);
    barra->addWidget(btnFechar);
    raiz->addLayout(barra);
}

// Grid of the first tab. The logo box spans rows 0 to 2 of column 0. Column 1 holds the header,
// the footer and the colour choice, one row each. Clinic, professional and e-mail take row 3, and
// the database location takes row 4, both across the two columns.
void TfrmConfig::MontaAbaGeral(QWidget* aba)
{
    auto* g = new QGridLayout(aba);
    g->setContentsMargins(8, 8, 8, 8);

    auto* logo = new QGroupBox(QStringLiteral("Logotipo"), aba);
    logo->setObjectName(QStringLiteral("grpLogotipo"));
    auto* vl = new QVBoxLayout(logo);
    txtFoto = new TFotoPaciente(logo);
    txtFoto->setObjectName(QStringLiteral("txtFoto"));
    txtFoto->setFixedSize(200, 150);
    vl->addWidget(txtFoto, 0, Qt::AlignHCenter);
    auto* hl = new QHBoxLayout;
    // Pictures only, as the patient record's photograph buttons.
    btnAdicionaFoto = botao("btnAdicionaFoto", QString(), logo);
    btnAdicionaFoto->setIcon(iconeFoto(true));
    btnRemoveFoto = botao("btnRemoveFoto", QString(), logo);
    btnRemoveFoto->setIcon(iconeFoto(false));
    for (QPushButton* b : {btnAdicionaFoto, btnRemoveFoto})
        b->setIconSize(QSize(22, 22));
    hl->addWidget(btnAdicionaFoto);
    hl->addWidget(btnRemoveFoto);
    vl->addLayout(hl);
    g->addWidget(logo, 0, 0, 3, 1);

    auto* cab = new QGroupBox(QStringLiteral("Cabeçalho"), aba);
    auto* vc = new QVBoxLayout(cab);
    txtCabecalho = new ui::Memo(cab);
    txtCabecalho->setObjectName(QStringLiteral("txtCabecalho"));
    // Tagged NoEnterAdvance, like txtRodape and txtObsPlano, the three multi-line memos of the
    // window.
    ui::setTag(txtCabecalho, ui::NoEnterAdvance);
    vc->addWidget(txtCabecalho);
    g->addWidget(cab, 0, 1);
    auto* rod = new QGroupBox(QStringLiteral("Rodapé"), aba);
    auto* vr = new QVBoxLayout(rod);
    txtRodape = new ui::Memo(rod);
    txtRodape->setObjectName(QStringLiteral("txtRodape"));
    ui::setTag(txtRodape, ui::NoEnterAdvance);
    vr->addWidget(txtRodape);
    g->addWidget(rod, 1, 1);
    auto* cor = new QGroupBox(QStringLiteral("Imprimir os Relatórios em"), aba);
    cor->setObjectName(QStringLiteral("grpCor"));
    auto* hc = new QHBoxLayout(cor);
    // Id 0 is "Preto e Branco" and id 1 is "Em Cores". With nothing loaded yet, black and white is
    // the one checked.
    radCor = opcoes("radCor", {QStringLiteral("Preto e Branco"), QStringLiteral("Em Cores")}, hc, cor);
    hc->addStretch(1);
    g->addWidget(cor, 2, 1);

    auto* dados = new QGridLayout;
    txtClinica = campo<ui::UpperLineEdit>(QStringLiteral("txtClinica"), 100, aba);
    txtMedico = campo<ui::UpperLineEdit>(QStringLiteral("txtMedico"), 100, aba);
    txtEmail = campo<ui::LowerLineEdit>(QStringLiteral("txtEmail"), 1000, aba);
    dados->addWidget(rotulo(QStringLiteral("Nome da Clínica:"), aba), 0, 0);
    dados->addWidget(txtClinica, 0, 1);
    dados->addWidget(rotulo(QStringLiteral("Nome do Médico:"), aba), 1, 0);
    dados->addWidget(txtMedico, 1, 1);
    dados->addWidget(rotulo(QStringLiteral("E-mail:"), aba), 2, 0);
    dados->addWidget(txtEmail, 2, 1);
    g->addLayout(dados, 3, 0, 1, 2);

    auto* banco = new QGroupBox(QStringLiteral("Localização do Banco de Dados:"), aba);
    banco->setObjectName(QStringLiteral("grpCaminhoBD"));
    auto* vb = new QVBoxLayout(banco);
    txtCaminhoBD = new QLineEdit(banco);
    txtCaminhoBD->setObjectName(QStringLiteral("txtCaminhoBD"));
    vb->addWidget(txtCaminhoBD);
    // The text is bold and shown in a dark red, set through the WindowText role of the label's
    // palette.
    auto* nota = rotulo(QStringLiteral("IMPORTANTE\nEM SERVIDORES COM FIREWALL, A PORTA 3050 DEVE SER LIBERADA"), banco);
    nota->setObjectName(QStringLiteral("lblImportante"));
    QFont f = nota->font();
    f.setBold(true);
    nota->setFont(f);
    QPalette pal = nota->palette();
    pal.setColor(QPalette::WindowText, QColor(170, 0, 0));
    nota->setPalette(pal);
    vb->addWidget(nota);
    g->addWidget(banco, 4, 0, 1, 2);
    // Only column 1 grows with the window, so the logo box keeps its width while the memos widen.
    g->setColumnStretch(1, 1);
}

// Lays out fourteen meal fields in pairs. Each array entry adds its control to txtRefeicoes in
// array order, which is the order the settings row's meal columns are matched to.
void TfrmConfig::MontaAbaRefeicoes(QWidget* aba)
{
    auto* g = new QGridLayout(aba);
    g->setContentsMargins(16, 16, 16, 16);
    g->setHorizontalSpacing(10);
    const struct {
        const char* rotulo;
        const char* nome;
    } refeicoes[] = {{"Café:", "txtCafe"},        {"Extra 01:", "txtExtra01"}, {"Colação:", "txtColacao"},
                     {"Extra 02:", "txtExtra02"}, {"Almoço:", "txtAlmoco"},   {"Extra 03:", "txtExtra03"},
                     {"Lanche:", "txtLanche"},    {"Extra 04:", "txtExtra04"}, {"Jantar:", "txtJantar"},
                     {"Extra 05:", "txtExtra05"}, {"Ceia:", "txtCeia"},       {"Extra 06:", "txtExtra06"},
                     {"Extra:", "txtExtra"},      {"Extra 07:", "txtExtra07"}};
    int i = 0;
    for (const auto& r : refeicoes) {
        auto* e = campo<ui::UpperLineEdit>(QString::fromLatin1(r.nome), 15, aba);
        e->setFixedWidth(200);
        txtRefeicoes << e;
        // A meal on the left, its extra meal beside it.
        const int linha = i / 2, coluna = (i % 2) * 2;
        g->addWidget(rotulo(QString::fromUtf8(r.rotulo), aba), linha, coluna, Qt::AlignRight);
        g->addWidget(e, linha, coluna + 1);
        ++i;
    }
    // Row 7 is empty, and stretching it and column 4 takes up the spare space, keeping the fields
    // packed in the top-left corner.
    g->setRowStretch(7, 1);
    g->setColumnStretch(4, 1);
}

// Builds one box for the adult module, then one for the pediatric module, each with eight rows of
// a name field, a short-name field and a help button.
void TfrmConfig::MontaAbaGrupos(QWidget* aba)
{
    auto* v = new QVBoxLayout(aba);
    // Adult is built before pediatric, so txtGruposA[n-1] and txtGruposP[n-1] hold group n. In
    // btnHelpGrupos, indexes 0 to 7 are the adult buttons and 8 to 15 the pediatric ones.
    for (const char* modulo : {"A", "P"}) {
        const bool adulto = modulo[0] == 'A';
        auto* caixa = new QGroupBox(adulto ? QStringLiteral(" Módulo Adulto   ") : QStringLiteral(" Módulo Pediátrico   "), aba);
        caixa->setObjectName(adulto ? QStringLiteral("grpAdulto") : QStringLiteral("grpPediatrico"));
        auto* g = new QGridLayout(caixa);
        g->setVerticalSpacing(1);
        g->setContentsMargins(8, 4, 8, 4);
        for (int n = 1; n <= 8; ++n) {
            // The number is padded to two digits for the name field, the help button and the
            // label, as "txtG03_A". The short name uses n without padding, as "txtGA3_A".
            const QString numero = QString::number(n).rightJustified(2, QLatin1Char('0'));
            auto* nome = campo<ui::UpperLineEdit>(QStringLiteral("txtG%1_%2").arg(numero, QLatin1String(modulo)), 50, caixa);
            auto* curto = campo<ui::UpperLineEdit>(QStringLiteral("txtGA%1_%2").arg(n).arg(QLatin1String(modulo)), 13, caixa);
            curto->setFixedWidth(130);
            auto* ajuda = botao("btnHelpGrupo", QStringLiteral("?"), caixa);
            ajuda->setObjectName(QStringLiteral("btnHelpGrupo%1_%2").arg(numero, QLatin1String(modulo)));
            ajuda->setFixedSize(24, 22);
            // With click focus only, the Tab key passes over the help buttons and moves from one
            // text field to the next.
            ajuda->setFocusPolicy(Qt::ClickFocus);
            // The tag is the group number alone, 1 to 8, in both modules. The module can only be
            // told apart by the button's object name or its position in btnHelpGrupos.
            ui::setTag(ajuda, n);
            (adulto ? txtGruposA : txtGruposP) << nome;
            (adulto ? txtGruposCurtosA : txtGruposCurtosP) << curto;
            btnHelpGrupos << ajuda;
            // One group a row: a name of 50 characters shows whole.
            const int linha = n - 1, coluna = 0;
            g->addWidget(rotulo(QStringLiteral("Grupo %1:").arg(numero), caixa), linha, coluna);
            g->addWidget(nome, linha, coluna + 1);
            g->addWidget(curto, linha, coluna + 2);
            g->addWidget(ajuda, linha, coluna + 3);
        }
        v->addWidget(caixa);
    }
    v->addStretch(1);
}

// The plan tab: a fixed-height memo for the extra notes, then the plan list, which takes the
// remaining height with stretch 1, then its two buttons on the left.
void TfrmConfig::MontaAbaPlano(QWidget* aba)
{
    auto* v = new QVBoxLayout(aba);
    v->addWidget(rotulo(QStringLiteral("OBSERVAÇÕES EXTRAS"), aba));
    txtObsPlano = new ui::Memo(aba);
    txtObsPlano->setObjectName(QStringLiteral("txtObsPlano"));
    ui::setTag(txtObsPlano, ui::NoEnterAdvance);
    txtObsPlano->setFixedHeight(90);
    v->addWidget(txtObsPlano);
    grdPlanos = new QTableView(aba);
    grdPlanos->setObjectName(QStringLiteral("grdPlanos"));
    ConfiguraListaPlanos(grdPlanos, dtsPlanos);
    v->addWidget(grdPlanos, 1);
    auto* h = new QHBoxLayout;
    btnManutencaoPlanos = botao("btnManutencaoPlanos", QStringLiteral("Manutenção de Planos Cadastrados"), aba);
    btnRemovePlano = botao("btnRemovePlano", QStringLiteral("Remove o Plano Selecionado"), aba);
    h->addWidget(btnManutencaoPlanos);
    h->addWidget(btnRemovePlano);
    h->addStretch(1);
    v->addLayout(h);
}

// A single choice of how food names are searched: id 0 is "Começando com" and id 1 is "Contendo".
// Stretch keeps the box at the top.
void TfrmConfig::MontaAbaInquerito(QWidget* aba)
{
    auto* v = new QVBoxLayout(aba);
    auto* caixa = new QGroupBox(QStringLiteral(" Buscar nomes do Alimentos  "), aba);
    caixa->setObjectName(QStringLiteral("grpBusca"));
    auto* vb = new QVBoxLayout(caixa);
    radBusca = opcoes("radBusca", {QStringLiteral("Começando com"), QStringLiteral("Contendo")}, vb, caixa);
    v->addWidget(caixa);
    v->addStretch(1);
}

// The exam tab holds a tab strip of its own: the built-in exams on one page, the custom exams with
// their reference rows on the other.
void TfrmConfig::MontaAbaExames(QWidget* aba)
{
    auto* v = new QVBoxLayout(aba);
    PageControl2 = new QTabWidget(aba);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    v->addWidget(PageControl2);

    auto* selko = new QWidget;
    selko->setObjectName(QStringLiteral("tabExamesSelko"));
    // The built-in page's title is padded with 40 spaces before it and 38 after, which widens its
    // tab.
    PageControl2->addTab(selko, QString(40, QLatin1Char(' ')) + QStringLiteral("EXAMES DO SELKO") + QString(38, QLatin1Char(' ')));
    auto* vs = new QVBoxLayout(selko);
    grdExames = new QTableView(selko);
    grdExames->setObjectName(QStringLiteral("grdExames"));
    dtsExames.setColumns({{QStringLiteral("EXA_COD__"), QStringLiteral("CÓDIGO")},
                          {QStringLiteral("EXA_DES__"), QStringLiteral("NOME DO EXAME")},
                          {QStringLiteral("EXA_UNI__"), QStringLiteral("UNIDADE")},
                          {QStringLiteral("EXA_EXI__"), QStringLiteral("EXIBIR")}});
    // EXA_EXI__ is shown as a check box over the stored values "S" and "N".
    dtsExames.setCheckColumn(QStringLiteral("EXA_EXI__"), {QStringLiteral("S"), QStringLiteral("N")});
    // Each change of the display flag updates only that exam, in TransacaoG.
    dtsExames.setUpdateSql(QStringLiteral("UPDATE EXAMES SET EXA_EXI__ = :EXA_EXI__ WHERE EXA_COD__ = :EXA_COD__"));
    ui::setupEditableGrid(grdExames, dtsExames);
    // Only column 1, the exam name, takes up the spare width; code, unit and display flag keep
    // their own widths.
    grdExames->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    vs->addWidget(grdExames);

    auto* pers = new QWidget;
    pers->setObjectName(QStringLiteral("tabExamesPersonalizados"));
    PageControl2->addTab(pers, QStringLiteral("EXAMES PERSONALIZADOS"));
    auto* vp = new QVBoxLayout(pers);
    grdExamesP = new QTableView(pers);
    grdExamesP->setObjectName(QStringLiteral("grdExamesP"));
    dtsExamesP.setColumns({{QStringLiteral("EXP_COD__"), QStringLiteral("CÓDIGO")},
                           {QStringLiteral("EXP_NOM__"), QStringLiteral("NOME DO EXAME")},
                           {QStringLiteral("EXP_UNI__"), QStringLiteral("UNIDADE")},
                           {QStringLiteral("EXP_SEX__"), QStringLiteral("Varia Sexo")},
                           {QStringLiteral("EXP_IDA__"), QStringLiteral("Varia Idade")}});
    for (const char* c : {"EXP_SEX__", "EXP_IDA__"})
        dtsExamesP.setCheckColumn(QString::fromLatin1(c), {QStringLiteral("0"), QStringLiteral("1"), false});
    ui::setupEditableGrid(grdExamesP, dtsExamesP);
    grdExamesP->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // With stretch 2 against 1 below, the custom-exam list gets about two thirds of the page's
    // height and the reference rows the remaining third.
    vp->addWidget(grdExamesP, 2);
    grdExamesPRef = new QTableView(pers);
    grdExamesPRef->setObjectName(QStringLiteral("grdExamesPRef"));
    ColunasReferenciasP(dtsExamesPRef);
    // The reference rows are only shown here; they get a read-only grid, unlike the two exam
    // lists.
    ui::setupReadOnlyGrid(grdExamesPRef, &dtsExamesPRef);
    grdExamesPRef->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    vp->addWidget(grdExamesPRef, 1);
    auto* h = new QHBoxLayout;
    btnAdicionaExame = botao("btnAdicionaExame", QStringLiteral("Adicionar um Exame Personalizado"), pers);
    btnRemoveExame = botao("btnRemoveExame", QStringLiteral("Remove o Exame Selecionado"), pers);
    h->addWidget(btnAdicionaExame);
    h->addWidget(btnRemoveExame);
    h->addStretch(1);
    vp->addLayout(h);
}
