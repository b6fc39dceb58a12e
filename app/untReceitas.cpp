#include "app/untReceitas.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/paciente/untPaciente.h"
#include "app/untReceitasCadastro.h"
#include "app/comum/untRelatorioBase.h"
#include "platform/report/DataSource.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmReceitas* frmReceitas = nullptr;

TfrmReceitas::TfrmReceitas(QWidget* parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      Transacao(sessao->BancoDeDados),
      qryConfig(Transacao, QStringLiteral("SELECT CON_CAB__, CON_ROD__, CON_LOG__, CON_CLI__, CON_MED__ FROM CONFIGURACOES")),
      qryAuxiliar(Transacao),
      qryReceita(std::make_shared<report::MemoryTable>(QStringList{QStringLiteral("PARA"), QStringLiteral("RECEITA")})),
      frxReceita(QStringLiteral("Receita"))
{
    setObjectName(QStringLiteral("frmReceitas"));
    setWindowTitle(QStringLiteral("Impressos Gerais"));
    setFixedSize(840, 640);

    auto* layout = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(110, 90);
    imgLogo->setAlignment(Qt::AlignCenter);
    topo->addWidget(imgLogo, 0, 0, 2, 1);
    lblClinica = new QLabel(this);
    lblClinica->setObjectName(QStringLiteral("lblClinica"));
    lblClinica->setTextFormat(Qt::PlainText);
    lblClinica->setAlignment(Qt::AlignCenter);
    lblClinica->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    topo->addWidget(lblClinica, 0, 1);
    lblMedico = new QLabel(this);
    lblMedico->setObjectName(QStringLiteral("lblMedico"));
    lblMedico->setTextFormat(Qt::PlainText);
    lblMedico->setAlignment(Qt::AlignCenter);
    QFont medico(QStringLiteral("Arial"), 14);
    medico.setUnderline(true);
    lblMedico->setFont(medico);
    topo->addWidget(lblMedico, 1, 1);
    topo->setColumnStretch(1, 1);
    topo->setColumnMinimumWidth(2, 110); // keeps the names centred on the window
    layout->addLayout(topo);

    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(lblData);

    auto* para = new QHBoxLayout;
    lblPara = new QLabel(QStringLiteral("PARA:"), this);
    lblPara->setObjectName(QStringLiteral("lblPara"));
    QFont negrito(QStringLiteral("Arial"), 12, QFont::Bold);
    negrito.setItalic(true);
    lblPara->setFont(negrito);
    txtPara = new ui::UpperLineEdit(this);
    txtPara->setObjectName(QStringLiteral("txtPara"));
    txtPara->setMaxLength(100);
    para->addWidget(lblPara);
    para->addWidget(txtPara, 1);
    layout->addLayout(para);

    txtReceita = new ui::Memo(this);
    txtReceita->setObjectName(QStringLiteral("txtReceita"));
    txtReceita->setFont(QFont(QStringLiteral("Arial"), 11));
    layout->addWidget(txtReceita, 1);

    auto* botoes = new QHBoxLayout;
    auto botao = [this, botoes](const char* nome, const QString& titulo) {
        auto* b = new QPushButton(titulo, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumHeight(36);
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    btnImprimir = botao("btnImprimir", QStringLiteral("Imprimir Impresso"));
    btnBanco = botao("btnBanco", QStringLiteral("Carregar Item do Banco de Impressos"));
    btnGravar = botao("btnGravar", QStringLiteral("Gravar e Fechar"));
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"));
    layout->addLayout(botoes);

    ui::connectClick(btnImprimir, this, &TfrmReceitas::btnImprimirClick);
    ui::connectClick(btnBanco, this, &TfrmReceitas::btnBancoClick);
    ui::connectClick(btnGravar, this, &TfrmReceitas::btnGravarClick);
    ui::connectClick(btnFechar, this, &TfrmReceitas::btnFecharClick);
    ui::installEnterAsTab(this);

    frxReceita.addSource(QStringLiteral("qryReceita"), qryReceita);
    MontaRelatorio(frxReceita);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    ui::runGuarded([this] { FormCreate(); });
}

TfrmReceitas::~TfrmReceitas()
{
    // Freed with its transaction open: a document that was not saved is
    // rolled back (the transaction's own destructor does it).
    if (frmReceitas == this)
        frmReceitas = nullptr;
}

void TfrmReceitas::FormCreate()
{
    CodigoReceita = -1;
    Transacao.start();
    qryConfig.open();
    lblClinica->setText(qryConfig[QStringLiteral("CON_CLI__")].asString());
    lblMedico->setText(qryConfig[QStringLiteral("CON_MED__")].asString());
    lblData->setText(ui::formatLongDate(sessao->DataAtual.date()));
    const QImage logo = DecodificaImagem(qryConfig[QStringLiteral("CON_LOG__")].asBytes());
    if (!logo.isNull())
        imgLogo->setPixmap(QPixmap::fromImage(logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmReceitas::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Only the first activation prepares the document; coming back from the
    // item bank or the output dialog changes nothing.
    if (!m_ativado) {
        m_ativado = true;
        ui::runGuarded([this] { FormActivate(); });
    }
}

void TfrmReceitas::FormActivate()
{
    if (Modo != ModoNovo) {
        CarregaDocumento();
        return;
    }
    const int codigo = db::Query::scalar(Transacao, QStringLiteral("SELECT GEN_ID(gen_pacientes_receitas_id,1) AS CODIGO FROM RDB$DATABASE")).toInt();
    const QString nome = sessao->CampoPacienteAtual(QStringLiteral("PAC_NOM__")).toString();
    db::Query::execute(Transacao,
                       QStringLiteral("INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__, PRC_PAC_N) VALUES (:PRC_COD__, :PRC_PAC__, :PRC_PAC_N)"),
                       {{QStringLiteral("PRC_COD__"), codigo},
                        {QStringLiteral("PRC_PAC__"), sessao->PacienteAtual()},
                        {QStringLiteral("PRC_PAC_N"), nome}});
    CodigoReceita = codigo;
    m_paciente = sessao->PacienteAtual();
    txtPara->setText(nome);
    txtPara->setFocus();
    txtPara->selectAll();
}

void TfrmReceitas::CarregaDocumento()
{
    // The loaded document is held from here until the window closes, and
    // what is shown is read again from the held row: a save of another
    // workstation since the list was read is what this edit starts from.
    // A document held elsewhere ends in the "in use" box, one deleted
    // elsewhere in a message; either way the editor closes.
    bool existe = false;
    try {
        existe = Edicao.take(Transacao, QStringLiteral("PACIENTES_RECEITAS"), {{QStringLiteral("PRC_COD__"), CodigoReceita}},
                             {QStringLiteral("PRC_PAC_N"), QStringLiteral("PRC_REC__")});
    } catch (...) {
        ui::showCurrentException();
        QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
        return;
    }
    if (!existe) {
        ui::informacao(QStringLiteral("Impossível Continuar. O Impresso não foi encontrado no banco de dados; "
                                      "ele pode ter sido excluído em outra estação."), this);
        QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
        return;
    }
    db::Query q(Transacao, QStringLiteral("SELECT PRC_PAC_N, PRC_REC__ FROM PACIENTES_RECEITAS WHERE PRC_COD__ = :PRC_COD__"));
    q.setParam(QStringLiteral("PRC_COD__"), CodigoReceita);
    q.open();
    txtPara->setText(q[QStringLiteral("PRC_PAC_N")].asString());
    txtReceita->setText(q[QStringLiteral("PRC_REC__")].asString());
}

void TfrmReceitas::PreparaImpressao()
{
    qryReceita->clear();
    qryReceita->append({txtPara->text(), txtReceita->text()});
}

void TfrmReceitas::btnImprimirClick()
{
    // Printing stores nothing.
    PreparaImpressao();
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxReceita;
    ui::showModal(frmImprimir);
}

void TfrmReceitas::btnBancoClick()
{
    ui::showModalOnce(frmReceiasCadastro, this);
}

void TfrmReceitas::btnGravarClick()
{
    if (!ui::pergunta(QStringLiteral("Tem certeza que deseja Gravar essa Receita?"), ui::caption::ConfirmeGravacao, this))
        return;
    // After a lost connection: held again, and refused (nothing written, the
    // text stays) when another workstation saved the document meanwhile.
    Edicao.check();
    if (Modo == ModoNovo && !db::Query::scalar(Transacao, QStringLiteral("SELECT 1 FROM PACIENTES_RECEITAS WHERE PRC_COD__ = :PRC_COD__"),
                                               {{QStringLiteral("PRC_COD__"), CodigoReceita}}).isValid()) {
        // The new document's placeholder went with a lost connection's
        // transaction: written again, so that what was typed is saved.
        db::Query::execute(Transacao,
                           QStringLiteral("INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__, PRC_PAC_N) VALUES (:PRC_COD__, :PRC_PAC__, :PRC_PAC_N)"),
                           {{QStringLiteral("PRC_COD__"), CodigoReceita},
                            {QStringLiteral("PRC_PAC__"), m_paciente},
                            {QStringLiteral("PRC_PAC_N"), txtPara->text().trimmed()}});
    }
    const int gravadas = db::Query::execute(
        Transacao,
        QStringLiteral("UPDATE PACIENTES_RECEITAS SET  PRC_PAC_N = :PRC_PAC_N, PRC_REC__ = :PRC_REC__ WHERE PRC_COD__ = :PRC_COD__"),
        {{QStringLiteral("PRC_PAC_N"), txtPara->text().trimmed()},
         {QStringLiteral("PRC_REC__"), txtReceita->text().trimmed()},
         {QStringLiteral("PRC_COD__"), CodigoReceita}});
    if (gravadas != 1) {
        // The document's row is gone (or was never there): nothing was saved,
        // and the text stays in the window.
        ui::informacao(QStringLiteral("Não foi possível gravar o Impresso: ele não foi encontrado no banco de dados."), this);
        return;
    }
    Transacao.commit();
    Edicao.release();
    done(1);
}

void TfrmReceitas::done(int result)
{
    Edicao.release();
    if (Transacao.inTransaction())
        ui::runGuarded([this] { Transacao.rollback(); });
    ui::Dialog::done(result);
}

void TfrmReceitas::btnFecharClick()
{
    done(0);
}

void TfrmReceitas::MontaRelatorio(report::Report& relatorio)
{
    using namespace report;
    // A4 portrait on the common frame: logo, header text and rule above,
    // footer text and the product tag below.
    relatorio::Moldura moldura = relatorio::AplicaMoldura(relatorio, relatorio::VarianteMoldura::Retrato);
    const double w = moldura.largura; // 190
    // The date of the document is the server's "today".
    relatorio.setBeforePrepare([](Report& r) {
        r.setVariable(QStringLiteral("DATA"), sessao ? ui::formatLongDate(sessao->DataAtual.date()) : QString());
    });

    Band& cabecalho = *moldura.cabecalho;
    const double y = moldura.yLivre;
    cabecalho.addText(0, y + 1, w, 10, QStringLiteral("[qryConfig.CON_MED__]"))
        .setFont(Font(QStringLiteral("Arial"), 20, false, false, true))
        .setAlign(HAlign::Center, VAlign::Center)
        .setName(QStringLiteral("memMedico"));
    cabecalho.addText(w - 90, y + 13, 90, 6, QStringLiteral("[DATA]"))
        .setHAlign(HAlign::Right)
        .setWordWrap(false) // a date is one line
        .setName(QStringLiteral("memData"));
    cabecalho.setHeight(y + 21);

    DataBand& dados = moldura.pagina->body().addData(QStringLiteral("qryReceita"), 186);
    const Font para(QStringLiteral("Arial"), 12, true, true);
    dados.band.addText(0, 2, 17, 7, QStringLiteral("PARA:")).setFont(para).setName(QStringLiteral("memParaRotulo"));
    Font paraSublinhado = para;
    paraSublinhado.underline = true;
    dados.band.addText(17, 2, w - 17, 7, QStringLiteral("[PARA]"))
        .setFont(paraSublinhado)
        .setWordWrap(false)
        .setName(QStringLiteral("memPara"));
    // The text stands in a fixed box, ruled on its left and bottom edges;
    // what does not fit is cut, so a document is always one page.
    dados.band.addText(5, 12, 179, 172, QStringLiteral("[RECEITA]"))
        .setFont(Font(QStringLiteral("Arial"), 10))
        .setFrame(Frame::Left | Frame::Bottom, ptToMm(2))
        .setPadding(5, 1)
        .setStretch(Stretch::Fixed)
        .setName(QStringLiteral("memReceita"));
}
