#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace drevan {

// Limits on what an update archive may unpack to, whatever its signature says.
struct UpdateArchiveLimits {
    std::uint64_t maximumBytes = std::uint64_t{4} * 1024 * 1024 * 1024;
    std::uint64_t maximumEntries = 100000;
};

// Checks the detached Ed25519 signature (base64 text) of the whole file with the 32-byte public key.
// None when it holds; otherwise why not. Reads the file at once: call it off the main thread.
std::optional<QString> verifyUpdateSignature(const QString& archivePath, const QByteArray& publicKey,
                                             const QString& signatureBase64);

// Unpacks a tar.xz archive into `destination`, which must not exist yet. Refuses absolute paths, "..",
// devices, FIFOs, sockets, hard links and symbolic links that point outside the tree; files get 0644 or
// 0755, folders 0755. Reports the share of the compressed file read so far. Stops early when `stop` turns
// true. None on success; otherwise why it failed (the caller removes `destination`).
std::optional<QString> extractUpdateArchive(const QString& archivePath, const QString& destination,
                                            const std::function<void(double)>& progress,
                                            const std::atomic<bool>* stop = nullptr,
                                            UpdateArchiveLimits limits = {});

} // namespace drevan
