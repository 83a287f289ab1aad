// A stand-in for pixtally-reader: it speaks the reader's protocol, under the
// reader's memory limit, and acts by the name of the file it is asked
// about, so the tests of the reader pool can make a reader crash, hang or
// run out of memory at will.
//
//   crash...    aborts
//   hang...     waits until it is killed
//   hog...      allocates without end
//   leave...    ends without a reply
//   garbage...  replies with a message that is no reply
//   meet-N...   waits until N stand-ins have come to the folder of the file
//               (each leaves a file named after its process id there), then
//               answers as below
//   any other   answers: to Measure one page, its width the stand-in's
//               process id and its height how many requests it has served;
//               to Draw a grey picture the size of the box

#include "measure/reader_protocol.h"
#include "reader/memory_limit.h"
#include "reader/reader_channel.h"
#include "reader/reader_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace pixtally;

namespace {

// A parser eating memory: without the reader's limit an allocation never
// fails before the machine's memory runs out. Past 16 GiB granted it stands
// still as such a parser would go on (the pool then kills it for its time),
// rather than taking the test machine's memory.
[[noreturn]] void AllocateWithoutEnd()
{
    constexpr std::size_t kBlock = 256 * 1024 * 1024;
    std::vector<char *> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(new char[kBlock]); // std::bad_alloc ends the process
    for (;;)
        ::pause();
}

void MeetPeers(const QString &path)
{
    const QFileInfo file(path);
    const int expected = file.completeBaseName().section(QLatin1Char('-'), 1, 1).toInt();
    QDir folder = file.dir();
    QFile mark(folder.filePath(QString::number(::getpid())));
    mark.open(QIODevice::WriteOnly);
    mark.close();
    while (folder.entryList(QDir::Files).size() < expected) {
        QThread::msleep(10);
        folder.refresh();
    }
}

QByteArray Answer(const ReaderRequest &request, int served)
{
    if (request.kind == ReaderRequestKind::Draw) {
        QImage image(request.box, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return FrameDrawnPage({image, DocumentFailure::None});
    }
    DocumentPages pages;
    pages.pages.push_back({double(::getpid()), double(served)});
    return FramePages(pages);
}

} // namespace

int main()
{
    reader::ApplyReaderMemoryLimit();
    const int replies = reader::TakeStandardOutput();
    if (replies < 0)
        return 1;
    reader::ReaderChannel channel(STDIN_FILENO, replies);
    int served = 0;
    while (const std::optional<QByteArray> message = channel.receive(kMaxRequestBytes)) {
        const std::optional<ReaderRequest> request = ParseRequest(*message);
        if (!request)
            return 1;
        ++served;
        const QString name = QFileInfo(request->path).fileName();
        if (name.startsWith(QLatin1String("crash")))
            std::abort();
        if (name.startsWith(QLatin1String("hang"))) {
            for (;;)
                ::pause();
        }
        if (name.startsWith(QLatin1String("hog")))
            AllocateWithoutEnd();
        if (name.startsWith(QLatin1String("leave")))
            return 0;
        if (name.startsWith(QLatin1String("garbage"))) {
            channel.send(FrameHeader(3) + "???");
            continue;
        }
        if (name.startsWith(QLatin1String("meet-")))
            MeetPeers(request->path);
        if (!channel.send(Answer(*request, served)))
            return 1;
    }
    return 0;
}
