/*
 * Files what was eaten into INQUERITOS_PLANOS, one food at a time, for the day in DiaEntrada and
 * the meal in RefeicaoAtual. Enter in the name field searches INQUERITO_ALIMENTOS into the food
 * list, and moving in that list loads the food's measures. Enter on a measure goes to the
 * quantity, and Enter there inserts a row and clears everything for the next food. Esc steps back
 * one field, and from the name field moves to the next marked meal, then the next day, closing
 * after the last day. Every query uses the inquiry window's qryAuxiliar, and each is closed or
 * executed before the next one is set.
 */
#include "inquiry/untInclusaoInquerito.h"

#include "app/sessao/Sessao.h"
#include "consultation/plano/Refeicoes.h"
#include "inquiry/untInquerito.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QValidator>
#include <QVBoxLayout>

TfrmInclusaoInquerito* frmInclusaoInquerito = nullptr;

// This text is shown in the list, while MedidaGramas, the same words without the period, is what
// gets stored in INP_MED__.
const QString TfrmInclusaoInquerito::LinhaGramas = QStringLiteral("ENTRAR COM A QUANTIDADE EM GRAMAS.");
const QString TfrmInclusaoInquerito::MedidaGramas = QStringLiteral("ENTRAR COM A QUANTIDADE EM GRAMAS");

namespace {

// Roles of the list items: the food's code; the measure's name and grams.
constexpr int PapelCodigo = Qt::UserRole;
constexpr int PapelMedida = Qt::UserRole + 1;
constexpr int PapelGramas = Qt::UserRole + 2;
// Marks the grams line, for which GravaAlimento takes the typed quantity as grams.
constexpr int PapelLinhaGramas = Qt::UserRole + 3;

// The food field: upper case at once, and no digits.
class ValidadorAlimento : public QValidator {
public:
    using QValidator::QValidator;
    // Upper-cases the text in place and refuses the whole input if it contains any digit, so
    // pasting "ARROZ 2" is rejected entirely.
    State validate(QString& input, int&) const override
    {
        input = ui::upperText(input);
        for (const QChar c : input)
            if (c.isDigit())
                return Invalid;
        return Acceptable;
    }
};

QFont fonteFixa(int pontos, bool negrito)
{
    // The system's fixed-pitch font, with style hint and fixed pitch set as well in case the
    // platform returns a proportional one.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

void corDoTexto(QWidget* w, const QColor& cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, cor);
    w->setPalette(p);
}

bool teclaEnter(int key)
{
    // Return is the main keyboard's key, and Enter the keypad's.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfrmInclusaoInquerito::TfrmInclusaoInquerito(TfrmInquerito* inquerito)
    : ui::Dialog(inquerito), m_inquerito(inquerito)
{
    setObjectName(QStringLiteral("frmInclusaoInquerito"));
    setWindowTitle(QStringLiteral("Inclusão de Alimentos no Inquérito"));
    // No border icons: Esc is a working key here and never closes the dialog.
    setCloseBox(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(432, 548);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    raiz->setSpacing(6);

    lblDia = new QLabel(this);
    lblDia->setObjectName(QStringLiteral("lblDia"));
    lblDia->setFont(fonteFixa(14, true));
    lblRefeicao = new QLabel(this);
    lblRefeicao->setObjectName(QStringLiteral("lblRefeicao"));
    lblRefeicao->setFont(fonteFixa(12, true));
    lblRefeicao->setTextFormat(Qt::PlainText);
    raiz->addWidget(lblDia);
    raiz->addWidget(lblRefeicao);

    auto* grupo = new QGroupBox(QStringLiteral(" Informações sobre o Alimeto   "), this);
    grupo->setObjectName(QStringLiteral("grpAlimento"));
    auto* v = new QVBoxLayout(grupo);
    v->setSpacing(4);
    auto* dica = new QLabel(QStringLiteral("DIGITE O ALIMENTO AQUI E PRESSIONE <ENTER>, OU <ESC> PARA PULAR A REFEIÇÃO"), grupo);
    dica->setTextFormat(Qt::PlainText);
    dica->setWordWrap(true);
    {
        QPalette p = dica->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        dica->setPalette(p);
        QFont f = dica->font();
        f.setPointSize(7);
        f.setBold(true);
        dica->setFont(f);
    }
    v->addWidget(dica);
    txtAlimento = new QLineEdit(grupo);
    txtAlimento->setObjectName(QStringLiteral("txtAlimento"));
    txtAlimento->setAlignment(Qt::AlignCenter);
    txtAlimento->setValidator(new ValidadorAlimento(txtAlimento));
    // "%" + the name + "%" still fits the name column's 150 characters.
    txtAlimento->setMaxLength(148);
    ui::setTag(txtAlimento, ui::NoEnterAdvance);
    v->addWidget(txtAlimento);
    lstAlimentos = new QListWidget(grupo);
    lstAlimentos->setObjectName(QStringLiteral("lstAlimentos"));
    // The food list gets 3 parts of the spare height and the measures 2.
    v->addWidget(lstAlimentos, 3);
    lstPorcoes = new QListWidget(grupo);
    lstPorcoes->setObjectName(QStringLiteral("lstPorcoes"));
    // Fixed pitch, so that the dots and the grams line up.
    lstPorcoes->setFont(fonteFixa(9, false));
    v->addWidget(lstPorcoes, 2);
    for (QListWidget* l : {lstAlimentos, lstPorcoes}) {
        ui::setTag(l, ui::NoEnterAdvance);
        corDoTexto(l, Qt::black);
    }
    auto* linhaQtd = new QHBoxLayout;
    auto* lblQtd = new QLabel(QStringLiteral("QUANTIDADE:"), grupo);
    txtQuantidade = new ui::NumberEdit(grupo);
    txtQuantidade->setObjectName(QStringLiteral("txtQuantidade"));
    txtQuantidade->setDecimals(2);
    txtQuantidade->setDisplayFormat(QStringLiteral(",0.00"));
    ui::declareMeasurement(txtQuantidade, QStringLiteral("Quantidade")); // no minus sign, at most 999.999,99
    txtQuantidade->setFixedWidth(90);
    ui::setTag(txtQuantidade, ui::NoEnterAdvance);
    lblQtd->setBuddy(txtQuantidade);
    linhaQtd->addWidget(lblQtd);
    linhaQtd->addWidget(txtQuantidade);
    linhaQtd->addStretch(1);
    v->addLayout(linhaQtd);
    raiz->addWidget(grupo, 1);

    // The day's macronutrients, filled by the inquiry window.
    auto* painel = new QGroupBox(this);
    painel->setObjectName(QStringLiteral("pnlMacronutrientes"));
    auto* g = new QGridLayout(painel);
    g->setVerticalSpacing(2);
    auto rotulo = [painel](const char* nome) {
        auto* l = new QLabel(painel);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    const QString titulos[3] = {QStringLiteral("Carboidratos"), QStringLiteral("Gorduras"), QStringLiteral("Proteinas")};
    for (int i = 0; i < 3; ++i) {
        auto* t = new QLabel(titulos[i], painel);
        t->setAlignment(Qt::AlignCenter);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        g->addWidget(t, 0, i + 1);
    }
    lblCalCar = rotulo("lblCalCar");
    lblCalGor = rotulo("lblCalGor");
    lblCalPro = rotulo("lblCalPro");
    lblPerCar = rotulo("lblPerCar");
    lblPerGor = rotulo("lblPerGor");
    lblPerPro = rotulo("lblPerPro");
    g->addWidget(lblCalCar, 1, 1);
    g->addWidget(lblCalGor, 1, 2);
    g->addWidget(lblCalPro, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Calorias:"), painel), 2, 0);
    g->addWidget(lblPerCar, 2, 1);
    g->addWidget(lblPerGor, 2, 2);
    g->addWidget(lblPerPro, 2, 3);
    raiz->addWidget(painel);

    auto* botoes = new QHBoxLayout;
    btnProximoDia = ui::smallButton(QStringLiteral("btnProximoDia"), QStringLiteral("Ir para o próximo Dia"), this, 30);
    btnProximaRefeicao = ui::smallButton(QStringLiteral("btnProximaRefeicao"), QStringLiteral("Ir para a próxima Refeição"), this, 30);
    btnEncerrar = ui::smallButton(QStringLiteral("btnEncerrar"), QStringLiteral("Encerrar"), this, 30);
    for (QPushButton* b : {btnProximoDia, btnProximaRefeicao, btnEncerrar})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    ui::connectClick(btnProximoDia, this, &TfrmInclusaoInquerito::btnProximoDiaClick);
    ui::connectClick(btnProximaRefeicao, this, &TfrmInclusaoInquerito::btnProximaRefeicaoClick);
    ui::connectClick(btnEncerrar, this, &TfrmInclusaoInquerito::btnEncerrarClick);
    // Any change of food row reloads the measures. This is why the code blocks the list's signals
    // while clearing or filling it.
    connect(lstAlimentos, &QListWidget::currentRowChanged, this, ui::guarded([this] { CarregaPorcoes(); }));
    // eventFilter handles the Enter and Esc keys of these four widgets.
    for (QWidget* w : std::initializer_list<QWidget*>{txtAlimento, lstAlimentos, lstPorcoes, txtQuantidade})
        w->installEventFilter(this);

    // The meal labels are read once here, so a configuration change does not reach a dialog that
    // is already open.
    m_rotulos = plano::RotulosRefeicao();
}

TfrmInclusaoInquerito::~TfrmInclusaoInquerito()
{
    if (frmInclusaoInquerito == this)
        frmInclusaoInquerito = nullptr;
}

int TfrmInclusaoInquerito::Proxima_Refeicao(const std::array<bool, 14>& marcadas, int pos)
{
    // Valid positions are -1 (before the first meal) to 12. With meals 2 and 5 marked, pos 2 gives
    // 5 and pos 5 gives SemRefeicao.
    if (pos < -1 || pos >= 13)
        return SemRefeicao;
    for (int i = pos + 1; i <= 13; ++i)
        if (marcadas[i])
            return i;
    return SemRefeicao;
}

QString TfrmInclusaoInquerito::LinhaMedida(const QString& medida, double gramas)
{
    QString linha = medida;
    // Pads with dots to 28 characters, then adds the grams right-justified in 4 and " g", so a
    // 6-letter measure gets 22 dots. Longer measures are not cut, so their grams shift right.
    if (linha.size() < 28)
        linha += QString(28 - linha.size(), QLatin1Char('.'));
    return linha + ui::floatToStr(gramas).rightJustified(4, QLatin1Char(' ')) + QStringLiteral(" g");
}

QString TfrmInclusaoInquerito::RotuloAtual() const
{
    // An index out of range gives an empty label, and so does a label list shorter than the index,
    // through value(). GravaAlimento refuses to file under an empty label.
    if (RefeicaoAtual < 0 || RefeicaoAtual >= 14)
        return {};
    return m_rotulos.value(RefeicaoAtual);
}

void TfrmInclusaoInquerito::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Only the first show centres the dialog, fills the labels and asks the inquiry window to
    // refresh its data, so later shows keep the position and the state.
    if (!m_mostrado) {
        m_mostrado = true;
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
        ui::runGuarded([this] {
            AtualizaRotulos();
            m_inquerito->AtualizaDados();
        });
        txtAlimento->setFocus();
    }
}

void TfrmInclusaoInquerito::AtualizaRotulos()
{
    lblDia->setText(QStringLiteral("DIA: %1").arg(DiaEntrada));
    lblRefeicao->setText(QStringLiteral("REFEIÇÃO: ") + RotuloAtual());
}

void TfrmInclusaoInquerito::LimpaListas()
{
    lstAlimentos->clear();
    lstPorcoes->clear();
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool TfrmInclusaoInquerito::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    // Focus changes are only observed and always passed on.
    if (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) {
        // The lists show their text in red while they have the focus.
        if (watched == lstAlimentos || watched == lstPorcoes)
            corDoTexto(static_cast<QWidget*>(watched), tipo == QEvent::FocusIn ? QColor(Qt::red) : QColor(Qt::black));
        return false;
    }
    if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const int key = k->key();
    const bool enter = teclaEnter(key);
    const bool esc = key == Qt::Key_Escape;

    if (tipo == QEvent::KeyRelease) {
        // Measures follow the release of Enter or an arrow key, after the list has moved to its
        // new row. Auto-repeated releases are skipped.
        if (watched == lstAlimentos && !k->isAutoRepeat() && (enter || key == Qt::Key_Up || key == Qt::Key_Down))
            ui::runGuarded([this, key] { lstAlimentosKeyUp(key); });
        return false;
    }
    if (!enter && !esc)
        return false;
    // Enter and Esc are this dialog's working keys: they never reach the
    // dialog (which would close on Esc or press a button on Enter).
    if (watched == txtAlimento) {
        ui::runGuarded([this, enter] {
            if (enter)
                PesquisaAlimento();
            else
                ProximaRefeicao();
        });
    } else if (watched == lstAlimentos) {
        // Enter here is handled on release in lstAlimentosKeyUp, but the press is still consumed
        // below so that it does not press a dialog button.
        if (esc) {
            txtQuantidade->setValue(0);
            LimpaListas();
            txtAlimento->setFocus();
            txtAlimento->selectAll();
        }
    } else if (watched == lstPorcoes) {
        if (enter) {
            txtQuantidade->setFocus();
            txtQuantidade->selectAll();
        } else {
            txtQuantidade->setValue(0);
            lstAlimentos->setFocus();
        }
    } else if (watched == txtQuantidade) {
        if (enter) {
            ui::runGuarded([this] { GravaAlimento(); });
        } else {
            txtQuantidade->setValue(0);
            lstPorcoes->setFocus();
        }
    } else {
        // Events of any other widget are not handled here.
        return false;
    }
    return true;
}

void TfrmInclusaoInquerito::lstAlimentosKeyUp(int key)
{
    CarregaPorcoes();
    // The Enter that ran the search is pressed in the name field, and its release arrives here
    // after PesquisaAlimento set FocoAnterior and moved the focus. That first release only loads
    // measures. It is cleared after every release, so the next Enter moves on to the measures.
    if (teclaEnter(key) && FocoAnterior != QLatin1String("txtAlimento") && lstPorcoes->count() > 0) {
        lstPorcoes->setFocus();
        lstPorcoes->setCurrentRow(0);
    }
    FocoAnterior.clear();
}

// ---------------------------------------------------------------------------
// Food search and measures
// ---------------------------------------------------------------------------

void TfrmInclusaoInquerito::PesquisaAlimento()
{
    // A name made only of blanks counts as empty.
    if (txtAlimento->text().trimmed().isEmpty()) {
        ui::informacao(QStringLiteral("Impossível Continuar. Não foi Informado nenhum Alimento."), this);
        txtAlimento->clear();
        txtAlimento->setFocus();
        return;
    }
    const bool contendo = sessao && sessao->qryConfig.isOpen() && !sessao->qryConfig.isEmpty() &&
                          sessao->qryConfig[QStringLiteral("CON_CON_I")].asString() == QLatin1String("CONTENDO");
    const QString texto = txtAlimento->text();
    db::Query& q = m_inquerito->qryAuxiliar;
    q.setSql(QStringLiteral("SELECT ALI_COD__, ALI_NOM__ FROM INQUERITO_ALIMENTOS WHERE ALI_NOM__ LIKE :NOME "
                            "ORDER BY ALI_NOM__"));
    // In "CONTENDO" mode the name may appear anywhere ("%ARROZ%"). Otherwise it must start the
    // food's name ("ARROZ%").
    q.setParam(QStringLiteral("NOME"), contendo ? QStringLiteral("%") + texto + QStringLiteral("%") : texto + QStringLiteral("%"));
    q.open();
    if (q.isEmpty()) {
        q.close();
        ui::informacao(QStringLiteral("Impossível Continuar. Não foi Encontrado nenhum Alimento com esse nome"), this);
        txtAlimento->clear();
        txtAlimento->setFocus();
        return;
    }
    FocoAnterior = QStringLiteral("txtAlimento");
    txtQuantidade->setValue(0);
    {
        // With signals blocked, clearing and filling do not reload measures row by row. The
        // setCurrentRow(0) after the block then loads the first food's measures once.
        const QSignalBlocker calado(lstAlimentos);
        LimpaListas();
        for (q.first(); !q.eof(); q.next()) {
            auto* item = new QListWidgetItem(q[QStringLiteral("ALI_NOM__")].asString(), lstAlimentos);
            item->setData(PapelCodigo, q[QStringLiteral("ALI_COD__")].asInteger());
        }
    }
    q.close();
    lstAlimentos->setFocus();
    lstAlimentos->setCurrentRow(0);
}

void TfrmInclusaoInquerito::CarregaPorcoes()
{
    QListWidgetItem* alimento = lstAlimentos->currentItem();
    // This can run with no current row, for example when the list has just been cleared.
    if (!alimento)
        return;
    db::Query& q = m_inquerito->qryAuxiliar;
    q.setSql(QStringLiteral("SELECT MED_MED__, POR_VAL__ FROM INQUERITO_ALIMENTOS_PORCOES "
                            "INNER JOIN INQUERITO_MEDIDAS ON (POR_POR__ = MED_COD__) WHERE POR_ALI__ = :ALIMENTO"));
    q.setParam(QStringLiteral("ALIMENTO"), alimento->data(PapelCodigo).toInt());
    q.open();
    lstPorcoes->clear();
    // The grams line always comes first, with a factor of 1, so it exists even for a food with no
    // measures.
    auto* gramas = new QListWidgetItem(LinhaGramas, lstPorcoes);
    gramas->setData(PapelLinhaGramas, true);
    gramas->setData(PapelMedida, MedidaGramas);
    gramas->setData(PapelGramas, 1.0);
    for (q.first(); !q.eof(); q.next()) {
        const QString medida = q[QStringLiteral("MED_MED__")].asString();
        const double valor = q[QStringLiteral("POR_VAL__")].asDouble();
        auto* item = new QListWidgetItem(LinhaMedida(medida, valor), lstPorcoes);
        item->setData(PapelLinhaGramas, false);
        item->setData(PapelMedida, medida);
        item->setData(PapelGramas, valor);
    }
    q.close();
}

// ---------------------------------------------------------------------------
// Meals and days
// ---------------------------------------------------------------------------

void TfrmInclusaoInquerito::ProximaRefeicao()
{
    // When no marked meal is left on this day, the entry either finishes (on the last day) or
    // restarts from the first marked meal of the next day.
    RefeicaoAtual = Proxima_Refeicao(RefeicaoAtual);
    if (RefeicaoAtual == SemRefeicao) {
        if (DiaEntrada >= UltimoDia) {
            ui::informacao(QStringLiteral("Inquérito Finalizado. Pressione [OK] para voltar a janela principal."), this);
            // This closes the dialog, which is why btnProximaRefeicaoClick checks visibility
            // before setting the focus.
            done(QDialog::Accepted);
            return;
        }
        RefeicaoAtual = Proxima_Refeicao(-1);
        ++DiaEntrada;
    }
    AtualizaRotulos();
}

void TfrmInclusaoInquerito::btnProximaRefeicaoClick()
{
    ProximaRefeicao();
    if (isVisible()) {
        txtAlimento->setFocus();
        txtAlimento->selectAll();
    }
}

void TfrmInclusaoInquerito::btnProximoDiaClick()
{
    // The meal is reset before taking the same step as the next-meal button, so the walk leaves
    // the current day.
    RefeicaoAtual = SemRefeicao;
    btnProximaRefeicaoClick();
}

void TfrmInclusaoInquerito::btnEncerrarClick()
{
    // What was stored stays in the inquiry window's edit.
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Storing an entry
// ---------------------------------------------------------------------------

void TfrmInclusaoInquerito::GravaAlimento()
{
    QListWidgetItem* alimento = lstAlimentos->currentItem();
    QListWidgetItem* medida = lstPorcoes->currentItem();
    if (!alimento || !medida) {
        // Reachable by clicking into the quantity before choosing.
        ui::informacao(QStringLiteral("Impossível Continuar. Selecione o Alimento e a Medida."), this);
        // When the food is missing, the focus goes to the name field, or to the food list if it
        // has rows. When only the measure is missing, it goes to the measures, with the first row
        // chosen if none is.
        QListWidget* falta = alimento ? lstPorcoes : lstAlimentos;
        if (!alimento)
            txtAlimento->setFocus();
        if (falta->count() > 0) {
            falta->setFocus();
            if (!falta->currentItem())
                falta->setCurrentRow(0);
        }
        return;
    }
    if (!ui::numberFieldsValid({txtQuantidade}))
        return;
    const double quantidade = txtQuantidade->value();
    // Written as !(x > 0) so that 0 and any value not greater than 0 are both refused.
    if (!(quantidade > 0)) {
        ui::informacao(QStringLiteral("Impossível Continuar. Quantidade Inválida ou não Informada."), this);
        txtQuantidade->setFocus();
        txtQuantidade->selectAll();
        return;
    }
    const QString rotulo = RotuloAtual();
    if (rotulo.isEmpty()) {
        // No chosen meal is current (the run was opened for a meal that no
        // longer exists): nothing can be filed.
        ui::informacao(QStringLiteral("Impossível Continuar. Essa Refeição não existe mais na Configuração."), this);
        return;
    }
    // In grams, INP_QTD__ is 1 and INP_QTD_G is the typed number. Otherwise INP_QTD__ is the count
    // of measures and INP_QTD_G is that count times the measure's grams: 2 of a 240 g measure
    // gives 2 and 480.
    const bool emGramas = medida->data(PapelLinhaGramas).toBool();
    db::Query& q = m_inquerito->qryAuxiliar;
    q.setSql(QStringLiteral("INSERT INTO INQUERITOS_PLANOS (INP_INQ__, INP_DIA__, INP_REF__, INP_ALI__, INP_MED__, "
                            "INP_QTD__, INP_QTD_G) VALUES (:INP_INQ__, :INP_DIA__, :INP_REF__, :INP_ALI__, :INP_MED__, "
                            ":INP_QTD__, :INP_QTD_G)"));
    q.setParam(QStringLiteral("INP_INQ__"), m_inquerito->CodigoInquerito);
    q.setParam(QStringLiteral("INP_DIA__"), DiaEntrada);
    // The meal is stored by its label text, not by its position.
    q.setParam(QStringLiteral("INP_REF__"), rotulo);
    q.setParam(QStringLiteral("INP_ALI__"), alimento->data(PapelCodigo).toInt());
    q.setParam(QStringLiteral("INP_MED__"), medida->data(PapelMedida).toString());
    q.setParam(QStringLiteral("INP_QTD__"), emGramas ? 1.0 : quantidade);
    q.setParam(QStringLiteral("INP_QTD_G"), emGramas ? quantidade : quantidade * medida->data(PapelGramas).toDouble());
    q.exec();

    // After each insert, the inquiry window's AbrePlano is called before the fields are cleared.
    m_inquerito->AbrePlano();
    {
        // Blocked so that clearing the list does not fire currentRowChanged and reload measures.
        const QSignalBlocker calado(lstAlimentos);
        LimpaListas();
    }
    txtQuantidade->setValue(0);
    txtAlimento->clear();
    txtAlimento->setFocus();
}
