/*
 * Turns a plain database copy into an encrypted backup file and back, as one libsodium secret
 * stream. Writing derives a key from the password and a fresh salt, puts a header in front and
 * seals the copy chunk by chunk, the last one tagged as final. Reading checks the header before it
 * spends time on the key, opens the chunks in the same order and keeps the plain copy only if the
 * final chunk ends the file. Both directions share the header offsets and chunk sizes, so changing
 * one of them makes existing backups unreadable.
 */
#include "backupfile.h"

#include "engines.h"
#include "error.h"
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sodium.h>
#include <utility>
#include <vector>

namespace backup {

namespace {

// Header: magic, format version, content, the key derivation's cost, its salt and the
// secret stream's header. All of it is authenticated with every chunk.
constexpr char kMagic[] = "TIBRABAK";
// The array also holds the literal's closing zero; just the 8 letters go into the file.
constexpr int kMagicSize = 8;
constexpr quint8 kFormatVersion = 1;
constexpr int kSaltSize = crypto_pwhash_SALTBYTES;
constexpr int kStreamHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// 8 letters, one byte each for version and content, 8 bytes for each half of the cost, 16 of salt
// and 24 of stream header: 66 bytes.
constexpr int kHeaderSize = kMagicSize + 1 + 1 + 8 + 8 + kSaltSize + kStreamHeaderSize;
// The fields follow each other without gaps: operations at 10, memory at 18, salt at 26, stream
// header at 42, which ends at 66.
constexpr int kOpsOffset = kMagicSize + 2;
constexpr int kMemOffset = kOpsOffset + 8;
constexpr int kSaltOffset = kMemOffset + 8;
constexpr int kStreamHeaderOffset = kSaltOffset + kSaltSize;

constexpr qint64 kChunkSize = 64 * 1024;
// Sealing adds 17 bytes, so a full chunk takes 65553 bytes in the file. The reader must take
// exactly these pieces, or their authentication fails.
constexpr qint64 kSealedChunkSize = kChunkSize + crypto_secretstream_xchacha20poly1305_ABYTES;

// A backup is written seldom and kept long: the moderate cost (about 256 MiB and a second)
// makes guessing the password from a stolen file slow. A reader takes the cost from the file's
// header, up to this one: no file of the program asks more, and a forged header must not make
// a restore spend more time or memory than a backup of the program does.
constexpr KeyCost kWrittenCost{crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
// Stops the build if the lower bound no longer agrees with the least cost that libsodium accepts.
static_assert(kLeastKeyCost.ops == crypto_pwhash_OPSLIMIT_MIN &&
              kLeastKeyCost.memory == crypto_pwhash_MEMLIMIT_MIN);

// Shared by setKeyCostOfNewFiles() and the writer. Reading does not use it, because each file
// carries its own cost.
KeyCost& costOfNewFiles()
{
    static KeyCost cost = kWrittenCost;
    return cost;
}

bool withinBounds(const KeyCost& cost)
{
    return cost.ops >= kLeastKeyCost.ops && cost.ops <= kWrittenCost.ops &&
           cost.memory >= kLeastKeyCost.memory && cost.memory <= kWrittenCost.memory;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The library is started at the first call and the result remembered, so after a failure each
// later call throws too. A positive result means that it was already running.
void startSodium()
{
    static const int state = sodium_init();
    if (state < 0)
        throw Error(Error::Code::FileError,
                    QStringLiteral("The encryption library could not be started."));
}

// The stream key, wiped from memory when it goes.
class StreamKey
{
public:
    // Derives the key with Argon2id. The UTF-8 copy of the password is wiped before the result is
    // looked at, so that it is gone on failure as well.
    StreamKey(const QString& password, const unsigned char* salt, const KeyCost& cost)
    {
        QByteArray secret = password.toUtf8();
        const int result =
            crypto_pwhash(m_bytes, sizeof m_bytes, secret.constData(), quint64(secret.size()), salt,
                          cost.ops, size_t(cost.memory), crypto_pwhash_ALG_ARGON2ID13);
        sodium_memzero(secret.data(), size_t(secret.size()));
        if (result != 0)
            throw Error(Error::Code::FileError,
                        QStringLiteral("There is not enough memory to derive the backup key."));
    }
    ~StreamKey() { sodium_memzero(m_bytes, sizeof m_bytes); }
    // Not copyable, so that there is a single key buffer for the destructor to wipe.
    StreamKey(const StreamKey&) = delete;
    StreamKey& operator=(const StreamKey&) = delete;
    const unsigned char* bytes() const { return m_bytes; }

private:
    unsigned char m_bytes[crypto_secretstream_xchacha20poly1305_KEYBYTES];
};

const unsigned char* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytesOf(std::vector<unsigned char>& data)
{
    return data.data();
}

// Fills data with size bytes of the plain copy, waiting for a tool that is still writing it;
// fewer only at its end.
qint64 readChunk(QIODevice& plain, char* data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const qint64 n = plain.read(data + got, size - got);
        if (n < 0 && plain.isSequential())
            break; // a tool's output ends so when the tool has gone
        if (n < 0)
            throw Error(
                Error::Code::FileError,
                QStringLiteral("The database copy cannot be read: %1").arg(plain.errorString()));
        // Nothing there yet: for a running tool this waits without a limit until it writes more or
        // ends. An ordinary file has nothing to wait for, so its end leaves the loop here.
        if (n == 0 && !plain.waitForReadyRead(-1))
            break;
        got += n;
    }
    return got;
}

// Removes a half-written plain copy unless the reading completes.
struct RemoveUnlessKept
{
    QString path;
    bool keep = false;
    ~RemoveUnlessKept()
    {
        if (!keep)
            QFile::remove(path);
    }
};

} // namespace

// A cost with either half out of bounds is not trimmed but replaced as a whole by the moderate
// one.
void setKeyCostOfNewFiles(const KeyCost& cost)
{
    costOfNewFiles() = withinBounds(cost) ? cost : kWrittenCost;
}

// The target is touched only by the renaming at the end, so a failure before that leaves the
// earlier backup as it was. The plain device must already be open for reading.
void writeBackupFile(QIODevice& plain, Content content, const QString& targetPath,
                     const QString& password, const std::function<void()>& complete)
{
    startSodium();
    files::checkWritableTarget(targetPath);
    // Written in a work folder beside the target, so that renaming it into place is one step,
    // and a backup cut short by a kill is cleared with its folder by the next run.
    const QFileInfo target(targetPath);
    const files::WorkFolder work(target.absolutePath());
    QFile out(work.filePath(QStringLiteral("backup")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw Error(Error::Code::FileError,
                    QStringLiteral("The backup folder \"%1\" cannot be written: %2")
                        .arg(native(target.absolutePath()), out.errorString()));
    files::makeOwnerOnly(out.fileName());

    QByteArray header(kHeaderSize, '\0');
    unsigned char* h = reinterpret_cast<unsigned char*>(header.data());
    memcpy(h, kMagic, kMagicSize);
    h[kMagicSize] = kFormatVersion;
    h[kMagicSize + 1] = quint8(content);
    // Copied once, so that the header names the same cost that the key is derived with.
    const KeyCost cost = costOfNewFiles();
    qToLittleEndian<quint64>(cost.ops, h + kOpsOffset);
    qToLittleEndian<quint64>(cost.memory, h + kMemOffset);
    randombytes_buf(h + kSaltOffset, kSaltSize);

    crypto_secretstream_xchacha20poly1305_state state;
    {
        // The block ends the key's life, and so wipes it, as soon as the stream state has been
        // made from it.
        const StreamKey key(password, h + kSaltOffset, cost);
        crypto_secretstream_xchacha20poly1305_init_push(&state, h + kStreamHeaderOffset,
                                                        key.bytes());
    }
    // Written only now because init_push has just filled in the stream header. From here on the
    // header must not change, since each chunk is sealed together with it.
    files::writeAll(out, header.constData(), header.size());

    std::vector<char> chunk(kChunkSize);
    std::vector<unsigned char> sealed(kSealedChunkSize);
    bool first = true, last = false;
    do { // an empty copy still gets its final chunk
        const qint64 n = readChunk(plain, chunk.data(), kChunkSize);
        // A short chunk marks the end. A copy of 150000 bytes gives 65536, 65536 and 18928; one of
        // exactly 65536 gives a full chunk and then an empty final one.
        last = n < kChunkSize;
        unsigned long long sealedSize = 0;
        crypto_secretstream_xchacha20poly1305_push(
            &state, bytesOf(sealed), &sealedSize, reinterpret_cast<unsigned char*>(chunk.data()),
            quint64(n), bytesOf(header), quint64(header.size()),
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        files::writeAll(out, sealed.data(), qint64(sealedSize));
        if (std::exchange(first, false))
            atStage(Stage::Encrypting, out.fileName());
    } while (!last);
    sodium_memzero(&state, sizeof state);
    sodium_memzero(chunk.data(), chunk.size());
    // Runs when the whole copy is sealed but the target is still the old file; if it throws, the
    // new backup does not take its place.
    if (complete)
        complete();

    // Forced to disk before the renaming, or a power cut could leave the target's name on a file
    // whose data never arrived.
    files::syncToDisk(out);
    atStage(Stage::Encrypted, out.fileName());
    files::closeChecked(out);
    files::checkWritableTarget(targetPath); // something else may have taken its place meanwhile
    files::renameOver(out.fileName(), targetPath);
}

// The file at plainPath must not exist yet. On success it holds the whole plain copy, and the
// content kind is returned.
Content readBackupFile(const QString& backupPath, const QString& plainPath, const QString& password)
{
    startSodium();
    QFile in(backupPath);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(Error::Code::FileError, QStringLiteral("The file \"%1\" cannot be read: %2")
                                                .arg(native(backupPath), in.errorString()));

    const QByteArray header = in.read(kHeaderSize);
    const QString notABackup =
        QStringLiteral("The file \"%1\" is not a backup of this program.").arg(native(backupPath));
    if (header.size() != kHeaderSize || !header.startsWith(QByteArray(kMagic, kMagicSize)))
        throw Error(Error::Code::NotABackup, notABackup);
    const unsigned char* h = bytesOf(header);
    if (h[kMagicSize] != kFormatVersion)
        throw Error(Error::Code::NotABackup,
                    QStringLiteral("The file \"%1\" was written by another version of this "
                                   "program and cannot be read here.")
                        .arg(native(backupPath)));
    const auto content = Content(h[kMagicSize + 1]);
    const KeyCost cost{qFromLittleEndian<quint64>(h + kOpsOffset),
                       qFromLittleEndian<quint64>(h + kMemOffset)};
    // The content byte can hold any value, so it is checked after the cast. The cost must be
    // checked before the key is derived, as it decides how much time and memory that takes.
    if ((content != Content::SQLiteDatabase && content != Content::PostgreSQLArchive) ||
        !withinBounds(cost))
        throw Error(Error::Code::NotABackup, notABackup);

    crypto_secretstream_xchacha20poly1305_state state;
    {
        const StreamKey key(password, h + kSaltOffset, cost);
        if (crypto_secretstream_xchacha20poly1305_init_pull(&state, h + kStreamHeaderOffset,
                                                            key.bytes()) != 0)
            throw Error(Error::Code::NotABackup, notABackup);
    }

    QFile plain(plainPath);
    if (!plain.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw Error(Error::Code::FileError,
                    QStringLiteral("The work file \"%1\" cannot be made: %2")
                        .arg(native(plainPath), plain.errorString()));
    // Set up only after the file was newly made here, so that a file already at that path, which
    // makes the opening fail, is not removed.
    RemoveUnlessKept cleanup{plainPath};
    files::makeOwnerOnly(plainPath);

    const QString damaged =
        QStringLiteral("The backup file \"%1\" is damaged: it was changed or cut short after "
                       "it was written.")
            .arg(native(backupPath));
    std::vector<char> sealed(kSealedChunkSize);
    std::vector<unsigned char> chunk(kChunkSize);
    bool first = true;
    unsigned char tag = 0;
    // Each chunk is authenticated before it is written out, but the copy is complete only with the
    // final tag. A file cut short makes a later read give too few bytes, the opening fails, and
    // the cleanup removes what was written so far.
    while (tag != crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        const qint64 n = in.read(sealed.data(), kSealedChunkSize);
        if (n < 0)
            throw Error(Error::Code::FileError, QStringLiteral("The file \"%1\" cannot be read: %2")
                                                    .arg(native(backupPath), in.errorString()));
        unsigned long long size = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, bytesOf(chunk), &size, &tag,
                reinterpret_cast<unsigned char*>(sealed.data()), quint64(n), bytesOf(header),
                quint64(header.size())) != 0) {
            // A wrong key and a changed header or first chunk fail alike here. Once one chunk has
            // opened, the password is right, so a later failure means damage.
            if (first)
                throw Error(Error::Code::WrongPassword,
                            QStringLiteral("The media password does not open the backup file "
                                           "\"%1\", or the file is damaged.")
                                .arg(native(backupPath)));
            throw Error(Error::Code::DamagedFile, damaged);
        }
        first = false;
        files::writeAll(plain, chunk.data(), qint64(size));
    }
    sodium_memzero(&state, sizeof state);
    // Bytes added after the final chunk are not covered by the stream, so they are refused as
    // damage.
    if (!in.atEnd())
        throw Error(Error::Code::DamagedFile, damaged);

    files::syncToDisk(plain);
    files::closeChecked(plain);
    // Set only after the copy has been synced and closed without an error; until then each
    // exception removes it.
    cleanup.keep = true;
    atStage(Stage::Decrypted, plainPath);
    return content;
}

} // namespace backup
