/*
 * Holds the patient record window and the picture and list helpers it uses. MudaEstadoCampos sets
 * one of two states. In viewing, only the code field is editable, and Enter there loads a patient
 * through Selecionar. In editing, the data fields are open. Novo inserts a placeholder row with
 * the next code and Alterar holds the shown row, both through Edicao in the window's own
 * transaction. Confirmar validates, renews the hold, writes every column with Atualizar and
 * commits; Cancelar releases and rolls back. FormatoDaImagem picks a picture format from the first
 * bytes, and DecodificaImagem and TFotoPaciente rely on it to show stored photographs.
 */
#include "app/paciente/untPaciente.h"
#include "app/comum/untBarraRegistro.h"

#include "app/paciente/untFotoEscolha.h"
#include "app/paciente/untLocalizaPaciente.h"
#include "app/comum/untManutencaoCadastros.h"
#include "app/sessao/Sessao.h"
#include "calc/untFuncoes.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

// Global instance, cleared by the destructor only when it points at the window being destroyed.
// The search, capture and file-choice windows reach the open patient window through it.
TfrmPaciente* frmPaciente = nullptr;

// The resource of the municipality list lives in the program's library:
// initialise it by name so the linker keeps it.
static void iniciaRecursoCidades()
{
    Q_INIT_RESOURCE(cidades);
}

// ---- Pictures -------------------------------------------------------------------

FormatoImagem FormatoDaImagem(const QByteArray& b)
{
    // Reads byte i as 0..255, or 0x100 past the end. No byte equals 0x100, so a signature test
    // fails on data too short for it instead of reading past it. Example: in a three-byte array
    // at(3) is 0x100, so it is never taken for an icon.
    auto at = [&b](int i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100u; };
    // The tests run in order and the first match wins, so data starting with "BM" is a bitmap
    // whatever follows.
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        return FormatoImagem::Bitmap;
    if (at(0) == 0x00 && at(1) == 0x00 && at(2) == 0x01 && at(3) == 0x00)
        return FormatoImagem::Icone;
    if ((at(0) == 0xD7 && at(1) == 0xCD) || (at(0) == 0x01 && at(1) == 0x00))
        return FormatoImagem::Metarquivo;
    // A JPEG is recognised only by the four letters at offset 6; one with other data there is
    // reported as Nenhum.
    if (b.size() >= 10 && (b.mid(6, 4) == "JFIF" || b.mid(6, 4) == "Exif"))
        return FormatoImagem::Jpeg;
    return FormatoImagem::Nenhum;
}

// The format is chosen from the signature and passed to Qt explicitly, so Qt does not guess.
// Metafiles, unknown data and data that fails to load all give a null image.
QImage DecodificaImagem(const QByteArray& bytes)
{
    const char* formato = nullptr;
    switch (FormatoDaImagem(bytes)) {
    case FormatoImagem::Bitmap: formato = "BMP"; break;
    case FormatoImagem::Icone: formato = "ICO"; break;
    case FormatoImagem::Jpeg: formato = "JPEG"; break;
    case FormatoImagem::Metarquivo: // a Windows metafile is not decoded here
    case FormatoImagem::Nenhum: return {};
    }
    QImage img;
    img.loadFromData(bytes, formato);
    return img;
}

TFotoPaciente::TFotoPaciente(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(40, 40);
}

// The bytes are kept exactly as given, beside their decoded image. Bytes that do not decode are
// still kept, and the label just shows nothing.
void TFotoPaciente::setBytes(const QByteArray& bytes)
{
    m_bytes = bytes;
    m_imagem = DecodificaImagem(bytes);
    mostra();
}

// Scaled smoothly into the contents area keeping proportions: a 400×300 picture in a 200-wide area
// comes out about 200×150. Scaling from m_imagem each time means repeated resizes never compound
// the loss.
void TFotoPaciente::mostra()
{
    if (m_imagem.isNull()) {
        clear();
        return;
    }
    const QSize area = contentsRect().size();
    setPixmap(QPixmap::fromImage(m_imagem.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFotoPaciente::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    mostra();
}

// ---- Fixed lists ------------------------------------------------------------------

QStringList ListaUF()
{
    // The empty last entry lets a record without a state code be shown and saved. Selecionar trims
    // the stored value so that blanks match it.
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "EX", "GO", "MA", "MG", "MS", "MT", "PA",
            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO", ""};
}

const QStringList& ListaCidades()
{
    // Read once, on the first call, and kept for the rest of the run; each line of the resource is
    // one municipality.
    static const QStringList lista = [] {
        iniciaRecursoCidades();
        QStringList out;
        QFile f(QStringLiteral(":/dados/cidades.txt"));
        if (f.open(QIODevice::ReadOnly)) {
            const QString texto = QString::fromUtf8(f.readAll());
            out = texto.split(QLatin1Char('\n'));
            if (!out.isEmpty() && out.last().isEmpty())
                out.removeLast(); // the final newline
        }
        // The list always begins with an empty entry, for a record without a city. It is added
        // unless the file already starts with a blank line, and a missing resource leaves only
        // that entry.
        if (out.isEmpty() || !out.first().isEmpty())
            out.prepend(QString());
        return out;
    }();
    return lista;
}

// ---- Window -------------------------------------------------------------------------

namespace {

QLabel* rotulo(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QPushButton* botao(const QString& nome, const QString& texto, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setMinimumHeight(32);
    return b;
}

// A null string is sent as an empty one, so text columns are written as empty text rather than
// NULL.
QVariant texto(const QString& s)
{
    return QVariant(s.isNull() ? QStringLiteral("") : s);
}

// An empty date field gives an invalid date, which is written as NULL.
QVariant valorData(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

// The 22×22 icon of the two photo buttons: a small camera with a plus (true) or a minus (false).
QIcon iconeFoto(bool adiciona)
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // a small camera
    p.setPen(QPen(QColor(50, 50, 50), 1.2));
    p.setBrush(QColor(90, 110, 140));
    p.drawRoundedRect(QRectF(1.5, 6.5, 15, 11), 2, 2);
    p.drawRect(QRectF(5.5, 4.5, 5, 2.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(9, 12), 3.2, 3.2);
    // plus or minus
    ui::drawSign(p, QRectF(12, 12, 10, 10), adiciona, 2, Qt::SquareCap);
    return QIcon(pm);
}

// The window runs its own transaction on the session database. The record query and the helper
// query both run in it, so they see placeholder rows this window has not yet committed.
TfrmPaciente::TfrmPaciente(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      datRegistros(Transacao, QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__;")),
      qryAuxiliar(Transacao)
{
    setObjectName(QStringLiteral("frmPaciente"));
    setWindowTitle(QStringLiteral("Cadastro e Manutenção de Pacientes"));
    setCloseBox(false); // closes only through "Fechar"
    setFixedSize(917, 585);
    m_pastaImagens = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Widgets are built first, because the Enter-as-Tab handling, the payment list and the state
    // change all work on them.
    MontaTela();
    ui::installEnterAsTab(this);
    // Creation: the payment forms, then the view state.
    CarregarFormas();
    // The window starts in the view state with no record loaded.
    MudaEstadoCampos(false);
    ui::setTag(txtCodigo, ui::NoEnterAdvance); // in the view state Enter loads the typed code
}

TfrmPaciente::~TfrmPaciente()
{
    if (frmPaciente == this)
        frmPaciente = nullptr;
    // Transacao, when still active, is rolled back as it goes.
}

void TfrmPaciente::MontaTela()
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(10);
    auto* esquerda = new QVBoxLayout;
    esquerda->setSpacing(6);
    outer->addLayout(esquerda, 1);

    // Each call appends a new row of fields under the previous one.
    auto linha = [esquerda] {
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        esquerda->addLayout(h);
        return h;
    };

    txtCodigo = new ui::IntegerEdit(this);
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setFixedWidth(90);
    txtInclusao = new ui::DateEdit(this);
    txtInclusao->setObjectName(QStringLiteral("txtInclusao"));
    txtInclusao->setFixedWidth(120);
    {
        auto* h = linha();
        h->addWidget(rotulo(QStringLiteral("Código:"), this));
        h->addWidget(txtCodigo);
        h->addSpacing(20);
        h->addWidget(rotulo(QStringLiteral("Inclusão:"), this));
        h->addWidget(txtInclusao);
        h->addStretch(1);
    }

    txtNome = new ui::UpperLineEdit(this);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    txtNome->setMaxLength(100);
    {
        auto* h = linha();
        h->addWidget(rotulo(QStringLiteral("Nome:"), this));
        h->addWidget(txtNome, 1);
    }

    txtSexo = new ui::PickList(this);
    txtSexo->setObjectName(QStringLiteral("txtSexo"));
    txtSexo->setItems({QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    txtEtinia = new ui::PickList(this);
    txtEtinia->setObjectName(QStringLiteral("txtEtinia"));
    txtEtinia->setItems({QStringLiteral("ASIÁTICO"), QStringLiteral("BRANCO"), QStringLiteral("AFRO-DESCENDENTE")});
    // Both lists as wide as their longest entry ("AFRO-DESCENDENTE" whole).
    for (ui::PickList* p : {txtSexo, txtEtinia}) {
        p->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // With AdjustToContents the size hint follows the widest entry; making it the minimum
        // keeps the lists from shrinking below it.
        p->setMinimumWidth(p->sizeHint().width());
    }
    txtNascimento = new ui::DateEdit(this);
    txtNascimento->setObjectName(QStringLiteral("txtNascimento"));
    txtNascimento->setFixedWidth(120);
    txtIdade = new QLineEdit(this);
    txtIdade->setObjectName(QStringLiteral("txtIdade"));
    txtIdade->setFixedWidth(40);
    txtIdade->setAlignment(Qt::AlignRight);
    txtPeso = new ui::IntegerEdit(this);
    txtPeso->setObjectName(QStringLiteral("txtPeso"));
    // Whole kilograms, as the consultation's weight: at most 999.999.
    ui::declareWhole(txtPeso, QStringLiteral("Peso Prog."), 0, int(ui::MeasurementMaximum));
    txtPeso->setFixedWidth(50);
    txtPeso->setAlignment(Qt::AlignRight);
    {
        auto* h = linha();
        h->addWidget(rotulo(QStringLiteral("Sexo:"), this));
        h->addWidget(txtSexo, 1);
        h->addWidget(rotulo(QStringLiteral("Etnia:"), this));
        h->addWidget(txtEtinia, 1);
        h->addWidget(rotulo(QStringLiteral("Nasc.:"), this));
        h->addWidget(txtNascimento);
        h->addWidget(rotulo(QStringLiteral("Idade:"), this));
        h->addWidget(txtIdade);
        h->addWidget(rotulo(QStringLiteral("Peso Prog.:"), this));
        h->addWidget(txtPeso);
    }

    txtEndereco = new ui::UpperLineEdit(this);
    txtEndereco->setObjectName(QStringLiteral("txtEndereco"));
    txtEndereco->setMaxLength(100);
    {
        auto* h = linha();
        h->addWidget(rotulo(QStringLiteral("End.:"), this));
        h->addWidget(txtEndereco, 1);
    }

    txtCidade = new ui::PickList(this);
    txtCidade->setObjectName(QStringLiteral("txtCidade"));
    txtCidade->setItems(ListaCidades());
    txtCidade->setMaxVisibleItems(20);
    txtUF = new ui::PickList(this);
    txtUF->setObjectName(QStringLiteral("txtUF"));
    txtUF->setItems(ListaUF());
    txtUF->setFixedWidth(60);
    txtBairro = new ui::UpperLineEdit(this);
    txtBairro->setObjectName(QStringLiteral("txtBairro"));
    txtBairro->setMaxLength(50);
    txtCEP = new ui::MaskEdit(ui::MaskEdit::MascaraCep, this);
    txtCEP->setObjectName(QStringLiteral("txtCEP"));
    txtCEP->setFixedWidth(90);
    {
        auto* h = linha();
        h->addWidget(rotulo(QStringLiteral("Cidade:"), this));
        h->addWidget(txtCidade, 3);
        h->addWidget(rotulo(QStringLiteral("UF:"), this));
        h->addWidget(txtUF);
        h->addWidget(rotulo(QStringLiteral("Bairro:"), this));
        h->addWidget(txtBairro, 2);
        h->addWidget(rotulo(QStringLiteral("Cep:"), this));
        h->addWidget(txtCEP);
    }

    auto fone = [this](const char* nome) {
        auto* f = new ui::PhoneEdit(this); // eight or nine digits after the area code
        f->setObjectName(QString::fromLatin1(nome));
        f->setFixedWidth(122);
        return f;
    };
    txtFone01 = fone("txtFone01");
    txtFone02 = fone("txtFone02");
    txtFone03 = fone("txtFone03");
    txtCelular = fone("txtCelular");
    {
        auto* h = linha();
        h->addWidget(rotulo(QStringLiteral("Fones:"), this));
        h->addWidget(txtFone01);
        h->addWidget(txtFone02);
        h->addWidget(txtFone03);
        h->addStretch(1);
        h->addWidget(rotulo(QStringLiteral("Celular:"), this));
        h->addWidget(txtCelular);
    }

    txtEmail = new ui::LowerLineEdit(this);
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    txtEmail->setMaxLength(100);
    {
        auto* h = linha();
        h->addWidget(rotulo(QStringLiteral("Email:"), this));
        h->addWidget(txtEmail, 1);
    }

    txtConvenio = new ui::PickList(this);
    txtConvenio->setObjectName(QStringLiteral("txtConvenio"));
    lblF2 = new QLabel(QStringLiteral("F2 para Modificar"), this);
    lblF2->setObjectName(QStringLiteral("lblF2"));
    {
        QPalette pal = lblF2->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        lblF2->setPalette(pal);
    }
    txtValor = new ui::NumberEdit(this);
    txtValor->setObjectName(QStringLiteral("txtValor"));
    ui::declareAmount(txtValor, QStringLiteral("Valor")); // a fee is never negative
    // Thousands separator and two decimals; the part after ";" is the pattern used for negatives.
    txtValor->setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    // A zero fee shows as zero with two decimals rather than as an empty field.
    txtValor->setZeroAsEmpty(false);
    txtValor->setAlignment(Qt::AlignRight);
    txtValor->setFixedWidth(100);
    {
        auto* h = linha();
        h->addWidget(rotulo(QStringLiteral("Convênio:"), this));
        h->addWidget(txtConvenio, 1);
        h->addWidget(lblF2);
        h->addSpacing(20);
        h->addWidget(rotulo(QStringLiteral("Valor:"), this));
        h->addWidget(txtValor);
    }

    txtObsC = new ui::UpperMemo(this);
    txtObsC->setObjectName(QStringLiteral("txtObsC"));
    esquerda->addWidget(new QLabel(QStringLiteral("Obs. Cadastral:"), this));
    esquerda->addWidget(txtObsC, 1);
    txtObs = new ui::UpperMemo(this);
    txtObs->setObjectName(QStringLiteral("txtObs"));
    esquerda->addWidget(new QLabel(QStringLiteral("Prontuário (O Campo abaixo é uma Visualização do Prontuário. "
                                                  "Para editá-lo entre na função Consulta)"),
                                   this));
    esquerda->addWidget(txtObs, 1);
    // In the two memos Enter stays a new line instead of moving to the next field.
    ui::setTag(txtObsC, ui::NoEnterAdvance);
    ui::setTag(txtObs, ui::NoEnterAdvance);

    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(6);
    btnNovo = botao(QStringLiteral("btnNovo"), QStringLiteral("Novo"), this);
    btnAlterar = botao(QStringLiteral("btnAlterar"), QStringLiteral("Alterar"), this);
    btnExcluir = botao(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"), this);
    btnLocalizar = botao(QStringLiteral("btnLocalizar"), QStringLiteral("Localizar"), this);
    btnConfirmar = botao(QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"), this);
    btnCancelar = botao(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), this);
    btnFechar = botao(QStringLiteral("btnFechar"), QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnNovo, btnAlterar, btnExcluir, btnLocalizar, btnConfirmar, btnCancelar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    esquerda->addLayout(botoes);

    // The photograph at the right.
    auto* direita = new QVBoxLayout;
    direita->setSpacing(6);
    txtFoto = new TFotoPaciente(this);
    txtFoto->setObjectName(QStringLiteral("txtFoto"));
    txtFoto->setFixedSize(200, 250);
    direita->addWidget(txtFoto);
    auto* fotoBotoes = new QHBoxLayout;
    btnAdicionaFoto = new QPushButton(this);
    btnAdicionaFoto->setObjectName(QStringLiteral("btnAdicionaFoto"));
    btnAdicionaFoto->setIcon(iconeFoto(true));
    btnAdicionaFoto->setIconSize(QSize(22, 22));
    btnAdicionaFoto->setToolTip(QStringLiteral("Adicionar uma Foto"));
    btnRemoveFoto = new QPushButton(this);
    btnRemoveFoto->setObjectName(QStringLiteral("btnRemoveFoto"));
    btnRemoveFoto->setIcon(iconeFoto(false));
    btnRemoveFoto->setIconSize(QSize(22, 22));
    btnRemoveFoto->setToolTip(QStringLiteral("Remover a Foto"));
    fotoBotoes->addWidget(btnAdicionaFoto);
    fotoBotoes->addWidget(btnRemoveFoto);
    direita->addLayout(fotoBotoes);
    direita->addStretch(1);
    outer->addLayout(direita);

    // No button is default or auto-default, so Enter, which moves between fields, never presses
    // one.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    LigaBarraRegistro(this);
    ui::connectClick(btnLocalizar, this, &TfrmPaciente::btnLocalizarClick);
    ui::connectClick(btnAdicionaFoto, this, &TfrmPaciente::btnAdicionaFotoClick);
    ui::connectClick(btnRemoveFoto, this, &TfrmPaciente::btnRemoveFotoClick);
    // Enter in the code field (Tag 65536 in the view state) loads a patient.
    connect(txtCodigo, &QLineEdit::returnPressed, this, ui::guarded([this] {
                // The tag is read when Enter is pressed, so one connection serves both states. A
                // new patient's code field has tag 0, and there Enter only advances.
                if (ui::tag(txtCodigo) == ui::NoEnterAdvance)
                    txtCodigoEnter();
            }));
    // Focus leaving the code and birth-date fields, and F2 in the payment list, are handled in
    // eventFilter.
    txtCodigo->installEventFilter(this);
    txtNascimento->installEventFilter(this);
    txtConvenio->installEventFilter(this);
}

// The fields whose editability follows the state. The code field and the photo are handled
// separately by MudaEstadoCampos.
QList<QWidget*> TfrmPaciente::CamposDados() const
{
    return {txtInclusao, txtNome, txtSexo, txtEtinia, txtNascimento, txtIdade, txtPeso, txtEndereco,
            txtCidade, txtUF, txtBairro, txtCEP, txtFone01, txtFone02, txtFone03, txtCelular,
            txtEmail, txtConvenio, txtValor, txtObsC, txtObs};
}

void TfrmPaciente::MudaEstadoCampos(bool Editando)
{
    // View state: only the code field takes input, so a patient can be typed and loaded.
    if (!Editando) {
        ui::setEditable(txtCodigo, true);
        ui::setFieldColor(txtCodigo, ui::corAtiva2());
        txtCodigo->setFocusPolicy(Qt::StrongFocus);
        for (QWidget* w : CamposDados())
            ui::setEditable(w, false);
    } else {
        ui::setEditable(txtCodigo, false);
        // In the edit state the code cannot be changed and takes focus only by click; btnNovoClick
        // reopens it for a new patient.
        txtCodigo->setFocusPolicy(Qt::ClickFocus);
        for (QWidget* w : CamposDados())
            ui::setEditable(w, w != txtIdade && w != txtObs);
    }
    btnAdicionaFoto->setEnabled(Editando);
    btnRemoveFoto->setEnabled(Editando);
    CorrigeBotoes(Editando);
}

void TfrmPaciente::CorrigeBotoes(bool Editando)
{
    // Whether a row is loaded decides which record-bar buttons that need one are enabled.
    const bool temRegistro = datRegistros.isOpen() && !datRegistros.isEmpty();
    CorrigeBarraRegistro(BarraDe(*this), Editando, temRegistro, false);
    btnLocalizar->setEnabled(!Editando);
}

void TfrmPaciente::LimpaCampos()
{
    // Clears every field, the code included.
    txtFoto->limpa();
    for (QLineEdit* e : {static_cast<QLineEdit*>(txtCodigo), static_cast<QLineEdit*>(txtNome), txtIdade,
                         static_cast<QLineEdit*>(txtPeso), static_cast<QLineEdit*>(txtEndereco),
                         static_cast<QLineEdit*>(txtBairro), static_cast<QLineEdit*>(txtEmail)})
        e->clear();
    txtInclusao->setDate(QDate());
    txtNascimento->setDate(QDate());
    for (ui::MaskEdit* m : std::initializer_list<ui::MaskEdit*>{txtCEP, txtFone01, txtFone02, txtFone03, txtCelular})
        m->setStoredText(QString());
    for (ui::PickList* p : {txtSexo, txtEtinia, txtCidade, txtUF, txtConvenio})
        p->setStoredText(QString());
    txtValor->setValue(0);
    txtObsC->setText(QString());
    txtObs->setText(QString());
}

void TfrmPaciente::CarregarFormas()
{
    // Refills the payment list from the FORMA_PAGTO register through the window's transaction. It
    // runs at creation and again after F2 edits that register.
    txtConvenio->setItems(DescricoesCadastro(Transacao, QStringLiteral("FORMA_PAGTO")));
}

QString TfrmPaciente::TextoIdade(const QDate& Nascimento)
{
    if (!Nascimento.isValid())
        return {};
    // Uses the session's current date when it has a valid one, otherwise the system date. A
    // missing birth date gives empty text.
    const QDate hoje = sessao && sessao->DataAtual.isValid() ? sessao->DataAtual.date() : QDate::currentDate();
    return QString::number(CalculaIdade(Nascimento, hoje));
}

// Shows one patient with the editing buttons hidden; Fechar remains, and the photo buttons see the
// hidden Confirmar and do nothing. If loading throws, the window is deleted before being shown and
// the error goes on to the caller.
void TfrmPaciente::MostraSomenteLeitura(int Codigo, QWidget* parent)
{
    TfrmPaciente* paciente = ui::createOnce(frmPaciente, parent);
    try {
        paciente->Selecionar(Codigo);
    } catch (...) {
        delete paciente; // never shown
        throw;
    }
    for (QPushButton* b : {paciente->btnNovo, paciente->btnAlterar, paciente->btnExcluir, paciente->btnLocalizar,
                           paciente->btnConfirmar, paciente->btnCancelar})
        b->hide();
    ui::showModal(paciente);
}

void TfrmPaciente::Selecionar(int Codigo)
{
    // Reopened with the new parameter each time, so the fields show the database's current values
    // as this transaction sees them.
    datRegistros.close();
    datRegistros.setParam(QStringLiteral("PAC_COD__"), Codigo);
    datRegistros.open();
    // The previous photograph is removed first, so a missing row never leaves another patient's
    // picture on screen.
    txtFoto->limpa();
    if (datRegistros.isEmpty()) {
        // A code with no row clears every field, the typed code included.
        LimpaCampos();
    } else {
        const db::Query& r = datRegistros;
        txtFoto->setBytes(r["PAC_FOT__"].asBytes());
        txtCodigo->setText(r["PAC_COD__"].asString());
        txtInclusao->setDate(r["PAC_INC__"].asDate());
        txtNome->setText(r["PAC_NOM__"].asString());
        txtSexo->setStoredText(r["PAC_SEX__"].asString());
        txtEtinia->setStoredText(r["PAC_ETN__"].asString());
        txtNascimento->setDate(r["PAC_NAS__"].asDate());
        txtIdade->setText(TextoIdade(r["PAC_NAS__"].asDate()));
        // Weight is kept in whole kilograms: the stored number is rounded (72.6 shows as 73), and
        // NULL shows as 0.
        txtPeso->setValue(r["PAC_PES__"].isNull() ? 0 : qRound(r["PAC_PES__"].asDouble()));
        txtEndereco->setText(r["PAC_END__"].asString());
        txtCidade->setStoredText(r["PAC_CID__"].asString());
        // A fixed-length column: an empty state code comes back as blanks.
        txtUF->setStoredText(r["PAC_UF__"].asString().trimmed());
        txtBairro->setText(r["PAC_BAI__"].asString());
        txtCEP->setStoredText(r["PAC_CEP__"].asString());
        txtFone01->setStoredText(r["PAC_FON_1"].asString());
        txtFone02->setStoredText(r["PAC_FON_2"].asString());
        txtFone03->setStoredText(r["PAC_FON_3"].asString());
        txtCelular->setStoredText(r["PAC_CEL__"].asString());
        txtEmail->setText(r["PAC_EMA__"].asString());
        txtConvenio->setStoredText(r["PAC_CON__"].asString());
        txtValor->setValue(r["PAC_VAL__"].asMoney().toDouble());
        txtObsC->setText(r["PAC_OBS_C"].asString());
        txtObs->setText(r["PAC_OBS__"].asString());
    }
    // Only the buttons are set for viewing here; field editability is left to the caller's
    // MudaEstadoCampos.
    CorrigeBotoes(false);
}

void TfrmPaciente::Atualizar(int Codigo)
{
    // Writes every column in ColunasGravadas, including the code. The row is found by CODIGO, the
    // code it had, and PAC_COD__ takes the field's value, so a new patient can be renumbered.
    // Example: placeholder 42 with 50 typed runs WHERE PAC_COD__ = 42, and the row becomes 50.
    db::Query upd(Transacao, QStringLiteral(
        "UPDATE PACIENTES SET PAC_COD__ = :PAC_COD__, PAC_INC__ = :PAC_INC__, PAC_NOM__ = :PAC_NOM__, "
        "PAC_SEX__ = :PAC_SEX__, PAC_ETN__ = :PAC_ETN__, PAC_NAS__ = :PAC_NAS__, PAC_PES__ = :PAC_PES__, "
        "PAC_END__ = :PAC_END__, PAC_CID__ = :PAC_CID__, PAC_UF__ = :PAC_UF__, PAC_BAI__ = :PAC_BAI__, "
        "PAC_CEP__ = :PAC_CEP__, PAC_FON_1 = :PAC_FON_1, PAC_FON_2 = :PAC_FON_2, PAC_FON_3 = :PAC_FON_3, "
        "PAC_CEL__ = :PAC_CEL__, PAC_EMA__ = :PAC_EMA__, PAC_OBS_C = :PAC_OBS_C, PAC_FOT__ = :PAC_FOT__, "
        "PAC_CON__ = :PAC_CON__, PAC_VAL__ = :PAC_VAL__ WHERE PAC_COD__ = :CODIGO"));
    upd.setParam(QStringLiteral("PAC_COD__"), txtCodigo->value());
    upd.setParam(QStringLiteral("PAC_INC__"), valorData(txtInclusao->date()));
    upd.setParam(QStringLiteral("PAC_NOM__"), texto(txtNome->text()));
    upd.setParam(QStringLiteral("PAC_SEX__"), texto(txtSexo->storedText()));
    upd.setParam(QStringLiteral("PAC_ETN__"), texto(txtEtinia->storedText()));
    upd.setParam(QStringLiteral("PAC_NAS__"), valorData(txtNascimento->date()));
    upd.setParam(QStringLiteral("PAC_PES__"), double(txtPeso->value()));
    upd.setParam(QStringLiteral("PAC_END__"), texto(txtEndereco->text()));
    upd.setParam(QStringLiteral("PAC_CID__"), texto(txtCidade->storedText()));
    upd.setParam(QStringLiteral("PAC_UF__"), texto(txtUF->storedText()));
    upd.setParam(QStringLiteral("PAC_BAI__"), texto(txtBairro->text()));
    upd.setParam(QStringLiteral("PAC_CEP__"), texto(txtCEP->storedText()));
    upd.setParam(QStringLiteral("PAC_FON_1"), texto(txtFone01->storedText()));
    upd.setParam(QStringLiteral("PAC_FON_2"), texto(txtFone02->storedText()));
    upd.setParam(QStringLiteral("PAC_FON_3"), texto(txtFone03->storedText()));
    upd.setParam(QStringLiteral("PAC_CEL__"), texto(txtCelular->storedText()));
    upd.setParam(QStringLiteral("PAC_EMA__"), texto(txtEmail->text()));
    upd.setParam(QStringLiteral("PAC_OBS_C"), texto(txtObsC->text()));
    // No photograph is written as NULL.
    upd.setParam(QStringLiteral("PAC_FOT__"), txtFoto->temFoto() ? QVariant(txtFoto->bytes()) : QVariant());
    // No payment arrangement chosen: NULL, which the reference to FORMA_PAGTO accepts.
    upd.setParam(QStringLiteral("PAC_CON__"), txtConvenio->isBlank() ? QVariant() : QVariant(txtConvenio->storedText()));
    upd.setParam(QStringLiteral("PAC_VAL__"), QVariant::fromValue(db::Money::fromDouble(txtValor->value())));
    upd.setParam(QStringLiteral("CODIGO"), Codigo);
    upd.exec();
    // When no row matched, the error is raised before the commit, so nothing is written.
    if (upd.rowsAffected() == 0)
        throw std::runtime_error("Impossível Continuar. O paciente não foi encontrado no banco de dados; "
                                 "ele pode ter sido excluído em outra estação.");
    Transacao.commit();
    // Reloaded by the code now in the field, which after a renumbering is the new one.
    Selecionar(txtCodigo->value());
}

// The columns "Confirmar" writes: what the hold of an edit compares after a
// lost connection.
QStringList TfrmPaciente::ColunasGravadas()
{
    return {QStringLiteral("PAC_COD__"), QStringLiteral("PAC_INC__"), QStringLiteral("PAC_NOM__"),
            QStringLiteral("PAC_SEX__"), QStringLiteral("PAC_ETN__"), QStringLiteral("PAC_NAS__"),
            QStringLiteral("PAC_PES__"), QStringLiteral("PAC_END__"), QStringLiteral("PAC_CID__"),
            QStringLiteral("PAC_UF__"),  QStringLiteral("PAC_BAI__"), QStringLiteral("PAC_CEP__"),
            QStringLiteral("PAC_FON_1"), QStringLiteral("PAC_FON_2"), QStringLiteral("PAC_FON_3"),
            QStringLiteral("PAC_CEL__"), QStringLiteral("PAC_EMA__"), QStringLiteral("PAC_OBS_C"),
            QStringLiteral("PAC_FOT__"), QStringLiteral("PAC_CON__"), QStringLiteral("PAC_VAL__")};
}

void TfrmPaciente::RetomaEdicao(bool novo)
{
    // Applies only to a new patient whose hold was lost and whose placeholder row no longer
    // exists. That row is inserted and held again under the same NovoCodigo, and the method
    // returns. In every other case the hold goes through Edicao.check.
    if (novo && !Edicao.isHeld()
        && !db::Query::scalar(Transacao, QStringLiteral("SELECT 1 FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__"),
                              {{QStringLiteral("PAC_COD__"), NovoCodigo}}).isValid()) {
        // The placeholder went with a lost connection's transaction.
        db::Query::execute(Transacao, QStringLiteral("INSERT INTO PACIENTES (PAC_COD__) VALUES (:PAC_COD__)"),
                           {{QStringLiteral("PAC_COD__"), NovoCodigo}});
        Edicao.take(Transacao, QStringLiteral("PACIENTES"), {{QStringLiteral("PAC_COD__"), NovoCodigo}}, ColunasGravadas());
        return;
    }
    Edicao.check();
}

void TfrmPaciente::InserirPaciente()
{
    // The next code is the highest one plus one. An empty table gives NULL and so code 1; a
    // highest code of 41 gives 42.
    const QVariant maior = db::Query::scalar(Transacao, QStringLiteral("SELECT MAX(PAC_COD__) AS CODIGO FROM PACIENTES"));
    const int proposto = (maior.isValid() && !maior.isNull() ? maior.toInt() : 0) + 1;
    // A placeholder row holding only the code is inserted in the window's transaction and held at
    // once. The code stays reserved until Confirmar commits it or Cancelar rolls it back.
    db::Query::execute(Transacao, QStringLiteral("INSERT INTO PACIENTES (PAC_COD__) VALUES (:PAC_COD__)"),
                       {{QStringLiteral("PAC_COD__"), proposto}});
    Edicao.take(Transacao, QStringLiteral("PACIENTES"), {{QStringLiteral("PAC_COD__"), proposto}}, ColunasGravadas());
    NovoCodigo = proposto;
    ui::setEditable(txtCodigo, true);
    ui::setFieldColor(txtCodigo, ui::corAtiva2());
    ui::setTag(txtCodigo, 0);
    ui::setEditable(txtInclusao, true);
    // Loads the placeholder through the same transaction, so the fields show the new code with
    // everything else empty.
    Selecionar(NovoCodigo);
}

bool TfrmPaciente::ValidaDados()
{
    // Each refusal shows its message over the field's window, puts the focus on that field and
    // stops the checks. The order below is the order in which the user meets them.
    auto recusa = [](const QString& mensagem, QWidget* campo) {
        ui::informacao(mensagem, campo->window());
        campo->setFocus();
        return false;
    };
    // A new patient's code: without one no window would reach the patient.
    if (txtCodigo->text().trimmed().isEmpty() || txtCodigo->value() <= 0)
        return recusa(QStringLiteral("Impossível Continuar. Código Inválido ou não Informado."), txtCodigo);
    if (!txtInclusao->date().isValid())
        return recusa(QStringLiteral("Impossível Continuar. Data de Inclusão Inválida ou não Informada."), txtInclusao);
    if (txtNome->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Impossível Continuar. Nome Inválido ou não Informado."), txtNome);
    if (txtSexo->isBlank())
        return recusa(QStringLiteral("Impossível Continuar. Sexo Inválido ou não Informado."), txtSexo);
    if (txtEtinia->isBlank())
        return recusa(QStringLiteral("Impossível Continuar. Etnia Inválida ou não Informada."), txtEtinia);
    if (!txtNascimento->date().isValid())
        return recusa(QStringLiteral("Impossível Continuar. Data de Nascimento Inválida ou não Informada."), txtNascimento);
    // The age is recomputed here because the birth date may have changed without its field losing
    // focus.
    txtIdade->setText(TextoIdade(txtNascimento->date()));
    // The planned weight is required only above 17 years: age 18 with weight 0 is refused, while
    // age 17 with weight 0 passes.
    if (txtIdade->text().toInt() > 17 && txtPeso->value() <= 0)
        return recusa(QStringLiteral("Impossível Continuar. Peso Programado Inválido ou não Informado."), txtPeso);
    // A file of an earlier build keeps 14 characters per phone until the
    // installation step widens the columns: a nine-digit number is refused
    // there, never cut.
    const std::pair<ui::PhoneEdit*, const char*> fones[] = {
        {txtFone01, "PAC_FON_1"}, {txtFone02, "PAC_FON_2"}, {txtFone03, "PAC_FON_3"}, {txtCelular, "PAC_CEL__"}};
    for (const auto& [f, nome] : fones) {
        // The limit is the column's own character length when the record query is open and has the
        // column, otherwise PhoneEdit::StoredLength. A stored text longer than the limit is
        // refused, and the message shows the number.
        const int coluna = datRegistros.isOpen() ? datRegistros.fieldIndex(QString::fromLatin1(nome)) : -1;
        const int tamanho = coluna >= 0 ? datRegistros.fieldInfo(coluna).charLength : ui::PhoneEdit::StoredLength;
        if (f->storedText().size() > tamanho)
            return recusa(QStringLiteral("Impossível Continuar. Este banco de dados ainda guarda telefones de 8 dígitos "
                                         "após o DDD: atualize-o (selko-instalar) para gravar %1.")
                              .arg(f->storedText()),
                          f);
    }
    return ui::numberFieldsValid(this);
}

// ---- Buttons ------------------------------------------------------------------------

void TfrmPaciente::btnNovoClick()
{
    // InserirPaciente fills the code. MudaEstadoCampos(true) then closes the code field again, so
    // it is reopened right after with tag 0, which lets Enter advance there.
    InserirPaciente();
    MudaEstadoCampos(true);
    ui::setEditable(txtCodigo, true);
    txtCodigo->setFocusPolicy(Qt::StrongFocus);
    ui::setTag(txtCodigo, 0);
    ui::setFieldColor(txtCodigo, ui::corAtiva2());
    txtCodigo->setValue(NovoCodigo);
    txtCodigo->setFocus();
}

void TfrmPaciente::btnAlterarClick()
{
    if (!datRegistros.isOpen() || datRegistros.isEmpty())
        return;
    // The row shown, whatever was typed into the code field since.
    const int codigo = datRegistros[QStringLiteral("PAC_COD__")].asInteger();
    // Held from here to "Confirmar" or "Cancelar": another workstation's
    // change of this patient is refused at once instead of being undone by
    // this window's save. A row held elsewhere ends here in the error box.
    if (!Edicao.take(Transacao, QStringLiteral("PACIENTES"), {{QStringLiteral("PAC_COD__"), codigo}}, ColunasGravadas())) {
        Selecionar(codigo);
        ui::informacao(QStringLiteral("Impossível Continuar. O paciente não foi encontrado no banco de dados; "
                                      "ele pode ter sido excluído em outra estação."), this);
        return;
    }
    // The latest saved values, not those loaded when the patient was opened.
    Selecionar(codigo);
    MudaEstadoCampos(true);
    txtNome->setFocus();
}

void TfrmPaciente::btnConfirmarClick()
{
    if (!ValidaDados())
        return;
    // A read-only code field means Alterar and an editable one means Novo. The same test picks the
    // key for Atualizar: the shown code when altering, NovoCodigo for a new patient.
    RetomaEdicao(!ui::isReadOnly(txtCodigo));
    Atualizar(ui::isReadOnly(txtCodigo) ? txtCodigo->value() : NovoCodigo);
    // Released only after Atualizar has committed. When validation fails the method returns
    // earlier, and the edit state and the hold stay as they were.
    Edicao.release();
    MudaEstadoCampos(false);
    txtCodigo->setFocus();
    txtCodigo->selectAll();
    // Back in the view state, where Enter in the code field loads a patient again.
    ui::setTag(txtCodigo, ui::NoEnterAdvance);
}

void TfrmPaciente::btnCancelarClick()
{
    // Releasing and rolling back together undo the edit: an altered row keeps its saved values,
    // and a new patient's placeholder disappears.
    Edicao.release();
    if (Transacao.inTransaction())
        Transacao.rollback(); // a new patient's placeholder row goes with it
    MudaEstadoCampos(false);
    // After a rolled-back Novo the field still holds the placeholder's code, which no longer
    // exists, so Selecionar clears the form.
    if (!txtCodigo->text().trimmed().isEmpty())
        Selecionar(txtCodigo->value());
    else
        CorrigeBotoes(false);
    txtCodigo->setFocus();
    txtCodigo->selectAll();
    ui::setTag(txtCodigo, ui::NoEnterAdvance);
}

void TfrmPaciente::btnExcluirClick()
{
    // Reloads the typed code first, so the deletion acts on what is in the database. A code with
    // no row clears the field, and the method stops.
    Selecionar(txtCodigo->value());
    if (txtCodigo->text().trimmed().isEmpty())
        return;
    const int codigo = txtCodigo->value();
    const QVariant consultas = db::Query::scalar(
        Transacao, QStringLiteral("SELECT COUNT(*) AS QTD FROM CONSULTAS WHERE CON_PAC__ = :CON_PAC__"),
        {{QStringLiteral("CON_PAC__"), codigo}});
    // Deletion is refused while any consultation refers to the patient.
    if (consultas.toInt() > 0) {
        ui::informacao(QStringLiteral("Impossível excluir um Paciente com alguma consulta Cadastrada."), this);
        return;
    }
    if (!ui::pergunta(QStringLiteral("Tem Certeza que Deseja Excluir esse Paciente Atual?"), ui::caption::Confirmacao, this))
        return;
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__"),
                       {{QStringLiteral("PAC_COD__"), codigo}});
    LimpaCampos();
    Transacao.commit(); // closes datRegistros: no row loaded
    CorrigeBotoes(false);
    txtCodigo->setFocus();
}

void TfrmPaciente::btnLocalizarClick()
{
    // The search window loads its choice through frmPaciente->Selecionar; afterwards the focus
    // returns to the code with its text selected.
    ui::showModalOnce(frmLocalizaPaciente, this);
    txtCodigo->setFocus();
    txtCodigo->selectAll();
}

void TfrmPaciente::btnFecharClick()
{
    done(QDialog::Rejected);
}

void TfrmPaciente::btnAdicionaFotoClick()
{
    // A hidden Confirmar marks the read-only view from MostraSomenteLeitura, where the photo is
    // not changed.
    if (btnConfirmar->isHidden())
        return; // the read-only view
    ui::showModalOnce(frmFotoEscolha, this);
}

void TfrmPaciente::btnRemoveFotoClick()
{
    if (btnConfirmar->isHidden())
        return;
    txtFoto->limpa();
}

QString TfrmPaciente::imgCarregarExecute()
{
    // m_pastaImagens starts at the user's pictures folder and then follows the folder of the last
    // chosen file.
    return EscolheArquivoImagem(this, m_pastaImagens);
}

// ---- Fields ---------------------------------------------------------------------

void TfrmPaciente::txtCodigoExit()
{
    // Checked only for an editable code (a new patient), while Confirmar is enabled and the field
    // is not empty.
    if (ui::isReadOnly(txtCodigo) || !btnConfirmar->isEnabled() || txtCodigo->text().trimmed().isEmpty())
        return;
    // Looks for a row with the typed code whose name differs from the one in the form. Example:
    // typing 17 while patient 17 is MARIA and the form says JOSE warns with MARIA's name. The
    // warning does not block; it only returns the focus.
    const QVariant nome = db::Query::scalar(
        Transacao, QStringLiteral("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__ AND PAC_NOM__ <> :PAC_NOM__"),
        {{QStringLiteral("PAC_COD__"), txtCodigo->value()}, {QStringLiteral("PAC_NOM__"), texto(txtNome->text())}});
    if (nome.isValid() && !nome.isNull()) {
        ui::aviso(QStringLiteral("O código informado já esta sendo utilizado pelo paciente ") + nome.toString()
                      + QStringLiteral("."),
                  this);
        txtCodigo->setFocus();
    }
}

void TfrmPaciente::txtCodigoEnter()
{
    // An unknown code clears the form.
    Selecionar(txtCodigo->value());
    txtCodigo->selectAll();
}

void TfrmPaciente::txtNascimentoExit()
{
    // The age follows the birth date as soon as that field loses focus.
    txtIdade->setText(TextoIdade(txtNascimento->date()));
}

void TfrmPaciente::txtConvenioF2()
{
    // Opens the FORMA_PAGTO register for this list and reloads the list when it ends.
    ManutencaoCadastro(this, QStringLiteral("FORMA_PAGTO"), txtConvenio, [this] { CarregarFormas(); });
}

bool TfrmPaciente::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtCodigo)
            // After the focus has moved on, so that the warning can give it back.
            QTimer::singleShot(0, this, ui::guarded([this] { txtCodigoExit(); }));
        else if (watched == txtNascimento)
            ui::runGuarded([this] { txtNascimentoExit(); });
    } else if (event->type() == QEvent::KeyPress && watched == txtConvenio) {
        auto* k = static_cast<QKeyEvent*>(event);
        // F2 is consumed so the list does not handle it as well.
        if (k->key() == Qt::Key_F2) {
            ui::runGuarded([this] { txtConvenioF2(); });
            return true;
        }
    }
    return ui::Dialog::eventFilter(watched, event);
}
