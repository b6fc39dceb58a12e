/*
 * Offers the three ways to change the patient's photograph and does the work of the file route.
 * The webcam choice opens the capture dialog. The computer choice asks the patient window for a
 * file, loads it with LeArquivoFoto and puts it into that window's txtFoto. The third choice only
 * closes. Each choice ends the dialog with its own result code: 1, 2 or 3. LeArquivoFoto keeps the
 * three formats the record can decode byte for byte, and re-encodes anything else Qt can read as a
 * JPEG.
 */
#include "app/paciente/untFotoEscolha.h"

#include "app/paciente/untFotoCaptura.h"
#include "app/paciente/untPaciente.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFotoEscolha* frmFotoEscolha = nullptr;

bool LeArquivoFoto(const QString& arquivo, QByteArray* bytes, QString* erro)
{
    const QString nome = QFileInfo(arquivo).fileName();
    QFile f(arquivo);
    QByteArray lidos;
    if (f.open(QIODevice::ReadOnly))
        lidos = f.readAll();
    // A file that cannot be opened and an empty file get the same message.
    if (lidos.isEmpty()) {
        *erro = QStringLiteral("Impossível Continuar. Não foi possível ler o arquivo \"") + nome + QStringLiteral("\".");
        return false;
    }
    switch (FormatoDaImagem(lidos)) {
    case FormatoImagem::Bitmap:
    case FormatoImagem::Icone:
    case FormatoImagem::Jpeg:
        // Kept only when it also decodes. A file with one of these signatures that fails to decode
        // falls through to the conversion below, as do metafiles and data with no known signature.
        if (!DecodificaImagem(lidos).isNull()) {
            *bytes = lidos; // stored as it was loaded
            return true;
        }
        break;
    case FormatoImagem::Metarquivo:
    case FormatoImagem::Nenhum:
        break;
    }
    // Another format Qt reads: stored as a JPEG, which the record shows again.
    const QImage imagem = QImage::fromData(lidos);
    if (imagem.isNull()) {
        *erro = QStringLiteral("Impossível Continuar. O arquivo \"") + nome
                + QStringLiteral("\" não contém uma imagem que o programa consiga ler.");
        return false;
    }
    // The picture is drawn on white, so transparent parts of a PNG or GIF come out white in the
    // JPEG.
    QImage fundo(imagem.size(), QImage::Format_RGB32);
    fundo.fill(Qt::white);
    {
        QPainter p(&fundo);
        p.drawImage(0, 0, imagem);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90. The result must also be recognised as JPEG by FormatoDaImagem, because the
    // record decodes only data whose signature it knows; a JPEG without that marker would be
    // stored but never shown.
    if (!fundo.save(&buffer, "JPEG", 90) || FormatoDaImagem(jpeg) != FormatoImagem::Jpeg) {
        *erro = QStringLiteral("Impossível Continuar. Não foi possível converter a imagem \"") + nome + QStringLiteral("\".");
        return false;
    }
    *bytes = jpeg;
    return true;
}

TfrmFotoEscolha::TfrmFotoEscolha(QWidget* parent)
    : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmFotoEscolha"));
    setWindowTitle(QStringLiteral("Escolha uma opção"));
    auto* outer = new QVBoxLayout(this);
    btnWebCam = new QPushButton(QStringLiteral("Tirar uma foto com a WebCam"), this);
    btnWebCam->setObjectName(QStringLiteral("btnWebCam"));
    btnComputador = new QPushButton(QStringLiteral("Usar uma foto do Computador"), this);
    btnComputador->setObjectName(QStringLiteral("btnComputador"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar e voltar ao Cadastro"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnWebCam, btnComputador, btnCancelar}) {
        b->setMinimumSize(280, 40);
        b->setAutoDefault(false);
        b->setDefault(false);
        outer->addWidget(b);
    }
    ui::connectClick(btnWebCam, this, &TfrmFotoEscolha::btnWebCamClick);
    ui::connectClick(btnComputador, this, &TfrmFotoEscolha::btnComputadorClick);
    ui::connectClick(btnCancelar, this, &TfrmFotoEscolha::btnCancelarClick);
}

TfrmFotoEscolha::~TfrmFotoEscolha()
{
    if (frmFotoEscolha == this)
        frmFotoEscolha = nullptr;
}

void TfrmFotoEscolha::btnWebCamClick()
{
    TfrmFotoCaptura* captura = ui::createOnce(frmFotoCaptura, this);
    // Conectar shows its own message on failure. The unshown capture window is then deleted, which
    // also clears frmFotoCaptura, and the choice dialog closes either way.
    if (captura->Conectar())
        ui::showModal(captura);
    else
        delete captura; // never shown: no camera, and the record stays as it was
    done(1);
}

void TfrmFotoEscolha::btnComputadorClick()
{
    // Without an open patient window, or when the file dialog is cancelled, the picture is left as
    // it was and the dialog closes.
    if (frmPaciente) {
        const QString arquivo = frmPaciente->imgCarregarExecute();
        if (!arquivo.isEmpty()) {
            QByteArray bytes;
            QString erro;
            if (LeArquivoFoto(arquivo, &bytes, &erro))
                frmPaciente->txtFoto->setBytes(bytes);
            else
                ui::informacao(erro, this); // the current photograph stays
        }
    }
    done(2);
}

void TfrmFotoEscolha::btnCancelarClick()
{
    done(3);
}

QString EscolheArquivoImagem(QWidget* parent, QString& pasta)
{
    auto* dlg = new QFileDialog(parent, QStringLiteral("Selecione a Imagem a Inserir"), pasta,
                                QStringLiteral("Todas as imagens (*.jpg *.jpeg *.bmp *.png *.gif *.ico);;"
                                               "Imagens JPEG (*.jpg *.jpeg);;Bitmaps (*.bmp);;"
                                               "Imagens PNG (*.png);;Imagens GIF (*.gif);;Ícones (*.ico)"));
    dlg->setObjectName(QStringLiteral("imgCarregar"));
    dlg->setFileMode(QFileDialog::ExistingFile);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    QString escolhido;
    // The folder is remembered only when a file is actually chosen; a cancelled dialog leaves
    // pasta as it was.
    if (ui::showModal(dlg) == QDialog::Accepted && !dlg->selectedFiles().isEmpty()) {
        escolhido = dlg->selectedFiles().first();
        pasta = QFileInfo(escolhido).absolutePath();
    }
    return escolhido;
}
