// The patient's photograph: the webcam window over a camera of the tests'
// own (capture, retake, accept, failures), the real camera layer without a
// camera, picture files, and the first-bytes rule of the picture columns.

#include "CameraTeste.h"
#include "PatientTestSupport.h"

#include "app/paciente/untFotoCaptura.h"
#include "app/paciente/untFotoEscolha.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "calc/untFuncoes.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

using pactest::Ambiente;

namespace {

QImage quadro(QColor cor)
{
    QImage q(320, 240, QImage::Format_RGB32);
    q.fill(cor);
    return q;
}

// The photograph held by the patient window, decoded.
QColor corDaFoto(TfrmPaciente* w)
{
    return w->txtFoto->imagem().pixelColor(160, 120);
}

class Photo : public Ambiente {
protected:
    void SetUp() override
    {
        TfrmFotoCaptura::FabricaFonte = [this] {
            auto c = std::make_unique<CameraTeste>();
            c->recusa = semCamera;
            camera = c.get();
            return std::unique_ptr<FonteCamera>(std::move(c));
        };
    }
    void TearDown() override
    {
        TfrmFotoCaptura::FabricaFonte = {};
        Ambiente::TearDown();
    }
    // The patient 1 being edited.
    TfrmPaciente* editando()
    {
        inicia(pactest::pacientesPadrao());
        TfrmPaciente* w = abrePaciente(1);
        w->btnAlterar->click();
        return w;
    }
    // Presses the photo button; `webcam` runs in the webcam window.
    void pelaWebcam(TfrmPaciente* w, std::function<void(TfrmFotoCaptura&)> webcam)
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            if (auto* escolha = qobject_cast<TfrmFotoEscolha*>(&d))
                escolha->btnWebCam->click();
            else if (auto* captura = qobject_cast<TfrmFotoCaptura*>(&d))
                webcam(*captura);
        });
        w->btnAdicionaFoto->click();
        ui::processDeferredDeletes();
    }
    // Presses the photo button and picks a file ("" cancels the picture dialog).
    void peloArquivo(TfrmPaciente* w, const QString& arquivo)
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            if (auto* escolha = qobject_cast<TfrmFotoEscolha*>(&d)) {
                escolha->btnComputador->click();
            } else if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                EXPECT_EQ(fd->objectName(), "imgCarregar");
                EXPECT_EQ(fd->windowTitle(), "Selecione a Imagem a Inserir");
                if (arquivo.isEmpty()) {
                    fd->reject();
                } else {
                    fd->selectFile(arquivo);
                    static_cast<QDialog*>(fd)->accept();
                }
            }
        });
        w->btnAdicionaFoto->click();
        ui::processDeferredDeletes();
    }
    CameraTeste* camera = nullptr;
    bool semCamera = false;
};

QString grava(const QTemporaryDir& dir, const QString& nome, const QByteArray& bytes)
{
    const QString path = dir.filePath(nome);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

TEST_F(Photo, CaptureRetakeAndAccept)
{
    ui::MessageRecorder rec;
    TfrmPaciente* w = editando();
    pelaWebcam(w, [&](TfrmFotoCaptura& c) {
        ASSERT_TRUE(camera->conectada);
        EXPECT_EQ(c.windowTitle(), "Captura da Foto pela Webcam");
        EXPECT_EQ(c.btnTiraFoto->toolTip(), "Clique para tirar a Foto");
        EXPECT_EQ(c.btnUsaFoto->toolTip(), "Clique para usar essa foto no Cadastro");
        camera->envia(quadro(Qt::red));
        EXPECT_EQ(c.imgPreview->size(), QSize(320, 240)); // the frame at its own size

        // Capture: the red frame stays, later frames do not replace it.
        c.btnTiraFoto->click();
        EXPECT_TRUE(c.btnTiraFoto->isChecked());
        EXPECT_EQ(c.btnTiraFoto->toolTip(), "Clique para tirar outra Foto");
        EXPECT_FALSE(camera->ativa);
        camera->ativa = true; // a frame that arrives all the same
        camera->envia(quadro(Qt::blue));
        camera->ativa = false;
        EXPECT_EQ(c.QuadroAtual().pixelColor(0, 0), QColor(Qt::red));

        // Retake: live again, a new capture freezes the green frame.
        c.btnTiraFoto->click();
        EXPECT_FALSE(c.btnTiraFoto->isChecked());
        EXPECT_EQ(c.btnTiraFoto->toolTip(), "Clique para tirar a Foto");
        EXPECT_TRUE(camera->ativa);
        camera->envia(quadro(Qt::green));
        c.btnTiraFoto->click();
        camera->ativa = true;
        camera->envia(quadro(Qt::yellow));
        camera->ativa = false;

        c.btnUsaFoto->click();
        EXPECT_FALSE(c.isVisible());
        EXPECT_EQ(camera->desconexoes, 1);
    });
    EXPECT_EQ(rec.count(), 0);
    EXPECT_EQ(frmFotoCaptura, nullptr);
    EXPECT_EQ(frmFotoEscolha, nullptr);
    ASSERT_TRUE(w->txtFoto->exibindo());
    EXPECT_EQ(FormatoDaImagem(w->txtFoto->bytes()), FormatoImagem::Bitmap);
    EXPECT_EQ(corDaFoto(w), QColor(Qt::green));
    // The frame never touched the disk.
    EXPECT_FALSE(QFile::exists(PastaTemporaria() + "selkoimg.bmp"));

    // Confirmed, the photograph is stored as a bitmap.
    w->txtEtinia->setStoredText("BRANCO");
    w->txtPeso->setValue(60);
    w->btnConfirmar->click();
    ASSERT_EQ(rec.count(), 0) << rec.texts().join("; ").toStdString();
    const QByteArray salvo = valor("SELECT PAC_FOT__ FROM PACIENTES WHERE PAC_COD__ = 1").toByteArray();
    EXPECT_TRUE(salvo.startsWith("BM"));
    EXPECT_EQ(salvo, w->txtFoto->bytes());
}

TEST_F(Photo, AcceptWithoutCaptureTakesTheLiveFrame)
{
    ui::MessageRecorder rec;
    TfrmPaciente* w = editando();
    pelaWebcam(w, [&](TfrmFotoCaptura& c) {
        camera->envia(quadro(Qt::red));
        camera->envia(quadro(Qt::blue));
        c.btnUsaFoto->click();
    });
    EXPECT_EQ(rec.count(), 0);
    EXPECT_EQ(corDaFoto(w), QColor(Qt::blue));
}

TEST_F(Photo, NoFrameNoCameraOrAFailingCameraLeaveTheRecordAsItWas)
{
    ui::MessageRecorder rec;
    TfrmPaciente* w = editando();
    const QByteArray antes = pactest::imagemDeTeste("JPEG");
    w->txtFoto->setBytes(antes);

    // No frame yet: the message, the window stays.
    pelaWebcam(w, [&](TfrmFotoCaptura& c) {
        c.btnUsaFoto->click();
        EXPECT_TRUE(c.isVisible());
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Erro ao gravar a foto, tente novamente"));
        // and the close box ends it, disconnected
        c.close();
        EXPECT_FALSE(camera->conectada);
    });
    EXPECT_EQ(w->txtFoto->bytes(), antes);

    // The camera fails while the window is open.
    rec.clear();
    pelaWebcam(w, [&](TfrmFotoCaptura& c) {
        camera->envia(quadro(Qt::red));
        camera->falha(QString::fromUtf8("Impossível Continuar. A câmera apresentou um erro: device lost"));
        EXPECT_FALSE(c.isVisible());
    });
    ASSERT_EQ(rec.count(), 1);
    EXPECT_TRUE(rec.last().text.contains("device lost"));
    EXPECT_EQ(w->txtFoto->bytes(), antes);

    // No camera at all: the message, and the webcam window is never shown.
    rec.clear();
    semCamera = true;
    bool mostrada = false;
    pelaWebcam(w, [&](TfrmFotoCaptura&) { mostrada = true; });
    EXPECT_FALSE(mostrada);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Nenhuma câmera foi encontrada neste computador."));
    EXPECT_EQ(w->txtFoto->bytes(), antes);
    EXPECT_EQ(frmFotoCaptura, nullptr);
    EXPECT_TRUE(w->btnConfirmar->isEnabled()); // still editing
}

TEST_F(Photo, TheSystemCameraLayerWithoutACamera)
{
    // This machine has no video input: the real layer says so in Portuguese.
    auto camera = CriaCameraSistema();
    QString erro;
    const bool conectou = camera->Conectar(&erro);
    if (conectou) {
        camera->Desconectar();
        GTEST_SKIP() << "this machine has a camera";
    }
    EXPECT_EQ(erro, QString::fromUtf8("Impossível Continuar. Nenhuma câmera foi encontrada neste computador."));
    EXPECT_FALSE(camera->Conectada());
}

TEST_F(Photo, PictureFiles)
{
    ui::MessageRecorder rec;
    TfrmPaciente* w = editando();
    QTemporaryDir dir;
    const QByteArray jpeg = pactest::imagemDeTeste("JPEG", Qt::red);
    const QByteArray bmp = pactest::imagemDeTeste("BMP", Qt::blue);
    const QByteArray png = pactest::imagemDeTeste("PNG", Qt::green);

    // A JPEG stays JPEG, byte for byte; so does a bitmap.
    peloArquivo(w, grava(dir, "foto.jpg", jpeg));
    EXPECT_EQ(w->txtFoto->bytes(), jpeg);
    EXPECT_TRUE(w->txtFoto->exibindo());
    peloArquivo(w, grava(dir, "foto.bmp", bmp));
    EXPECT_EQ(w->txtFoto->bytes(), bmp);

    // A PNG is stored as a JPEG, so that it shows when the record is loaded again.
    peloArquivo(w, grava(dir, "foto.png", png));
    EXPECT_EQ(FormatoDaImagem(w->txtFoto->bytes()), FormatoImagem::Jpeg);
    EXPECT_TRUE(w->txtFoto->exibindo());
    const QByteArray convertida = w->txtFoto->bytes();
    EXPECT_EQ(rec.count(), 0);

    // Cancelling the picture dialog, after an earlier choice: unchanged.
    peloArquivo(w, "");
    EXPECT_EQ(w->txtFoto->bytes(), convertida);

    // Files that hold no readable picture: a message, the photo kept.
    struct Caso {
        const char* nome;
        QByteArray bytes;
    } ruins[] = {
        {"vazio.jpg", QByteArray()},
        {"texto.jpg", QByteArray("isto nao e uma imagem")},
        {"cortado.jpg", jpeg.left(20)},
        {"desenho.wmf", QByteArray::fromHex("d7cdc69a0000") + QByteArray(40, '\0')},
    };
    for (const Caso& c : ruins) {
        SCOPED_TRACE(c.nome);
        rec.clear();
        peloArquivo(w, grava(dir, c.nome, c.bytes));
        ASSERT_EQ(rec.count(), 1);
        EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("Impossível Continuar."))) << rec.last().text.toStdString();
        EXPECT_TRUE(rec.last().text.contains(c.nome));
        EXPECT_EQ(w->txtFoto->bytes(), convertida);
    }
    // A file that is gone by the time it is read.
    rec.clear();
    QByteArray bytes;
    QString erro;
    EXPECT_FALSE(LeArquivoFoto(dir.filePath("nao-existe.jpg"), &bytes, &erro));
    EXPECT_TRUE(erro.contains("nao-existe.jpg"));
}

TEST(PictureBytes, TheFormatIsToldByTheFirstBytes)
{
    struct Caso {
        QByteArray bytes;
        FormatoImagem formato;
    } casos[] = {
        {QByteArray("BM") + QByteArray(20, 'x'), FormatoImagem::Bitmap},
        {QByteArray::fromHex("00000100") + QByteArray(20, 'x'), FormatoImagem::Icone},
        {QByteArray::fromHex("d7cd") + QByteArray(20, 'x'), FormatoImagem::Metarquivo},
        {QByteArray::fromHex("0100") + QByteArray(20, 'x'), FormatoImagem::Metarquivo},
        {QByteArray::fromHex("ffd8ffe00010") + "JFIF" + QByteArray(20, 'x'), FormatoImagem::Jpeg},
        {QByteArray::fromHex("ffd8ffe1fffe") + "Exif" + QByteArray(20, 'x'), FormatoImagem::Jpeg},
        {QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(20, 'x'), FormatoImagem::Nenhum}, // PNG
        {QByteArray("GIF89a") + QByteArray(20, 'x'), FormatoImagem::Nenhum},
        {QByteArray("B"), FormatoImagem::Nenhum},
        {QByteArray(), FormatoImagem::Nenhum},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bytes.left(10).toHex().toStdString());
        EXPECT_EQ(FormatoDaImagem(c.bytes), c.formato);
    }
    // What shows: real JPEG, BMP and ICO pictures; never a PNG or a metafile.
    EXPECT_FALSE(DecodificaImagem(pactest::imagemDeTeste("JPEG")).isNull());
    EXPECT_FALSE(DecodificaImagem(pactest::imagemDeTeste("BMP")).isNull());
    EXPECT_FALSE(DecodificaImagem(pactest::imagemDeTeste("ICO", Qt::red, QSize(32, 32))).isNull());
    EXPECT_TRUE(DecodificaImagem(pactest::imagemDeTeste("PNG")).isNull());
    EXPECT_TRUE(DecodificaImagem(QByteArray::fromHex("d7cdc69a") + QByteArray(60, '\0')).isNull());
}
