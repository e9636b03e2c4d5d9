#include "formats/archive_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/errors.h"
#include "formats/inflate_stream.h"
#include "formats/memory_stream.h"

namespace zar {

namespace {

constexpr size_t kFixedEntryTail = 8 + 8 + 16;

// Fields that run past the end of the table read as zero, as a short header does.
void ReadTail(const uint8_t* p, size_t available, uint8_t (&tail)[kFixedEntryTail]) {
  std::memset(tail, 0, sizeof tail);
  std::memcpy(tail, p, std::min(available, sizeof tail));
}

// The compressed bytes of the table or of one entry, as InflateStream reads them: a
// window onto the input, read where the bytes lie (in place when the input keeps them in
// memory), so an entry of any size costs no copy of itself. A range that runs past the
// end of the input raises EReadError before anything is read, and a count of 0 or less
// gives no bytes.
class TCompressedBytes final : public TStream {
 public:
  TCompressedBytes(TStream& in, int64_t count) : in_(in), base_(in.Position()) {
    if (count <= 0) return;
    if (in.Remaining() < count) throw EReadError();
    size_ = count;
  }

  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override { position_ = position; }
  int64_t Size() const override { return size_; }
  void SetSize(int64_t) override { throw Exception("Stream write error"); }
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::min(count, Remaining());
    if (n <= 0) return 0;
    in_.SetPosition(base_ + position_);
    const int64_t got = in_.Read(buffer, n);
    position_ += got;
    return got;
  }
  void Write(const void*, int64_t) override { throw Exception("Stream write error"); }
  const uint8_t* Data() const override {
    const uint8_t* data = in_.Data();
    return data == nullptr || size_ == 0 ? nullptr : data + base_;
  }

 private:
  TStream& in_;
  int64_t base_;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

}  // namespace

TArchiveReader::TArchiveReader(TStream* in) { SetInStream(in); }

void TArchiveReader::SetInStream(TStream* in) {
  in_ = in;
  if (in_ == nullptr) {
    entries_.clear();
    return;
  }
  Open();
}

void TArchiveReader::Open() {
  uint8_t raw[kHeaderSize];
  EncodeHeader(header_, raw);
  in_->SetPosition(0);
  in_->Read(raw, kHeaderSize);
  header_ = DecodeHeader(raw);

  const size_t sigLen = strnlen(reinterpret_cast<const char*>(header_.Signature), 4);
  if (std::string(reinterpret_cast<const char*>(header_.Signature), sigLen) != "ZAR")
    ReportError(kErrorBadSignature, "corrupt file or not a correct file type");

  in_->SetPosition(kHeaderSize);
  TCompressedBytes packed(*in_, header_.TOCLength);
  TMemoryStream table;
  InflateStream(packed, table);
  if (StreamDigest(table) != header_.TOCDigest) ReportError(kErrorBadTOC, "corrupted table of contents");
  ParseTable(table.Data(), table.Bytes().size());
}

void TArchiveReader::ParseTable(const uint8_t* data, size_t size) {
  // A huge or negative TOCLength never reaches this point (the copy fails first), so the
  // base fits; positions that would overflow it are pinned where no stream reaches.
  const int64_t base = header_.TOCLength + kHeaderSize;
  size_t at = 0;
  while (at < size) {
    TTOCEntry& entry = entries_.emplace_back();
    for (std::string* field : {&entry.Name, &entry.Path}) {
      const void* zero = std::memchr(data + at, 0, size - at);
      if (zero == nullptr) throw EReadError();
      const size_t len = static_cast<const uint8_t*>(zero) - (data + at);
      field->assign(reinterpret_cast<const char*>(data + at), len);
      at += len + 1;
    }
    uint8_t tail[kFixedEntryTail];
    ReadTail(data + at, size - at, tail);
    at += std::min(size - at, kFixedEntryTail);
    int64_t position = GetLe64(tail);
    if (__builtin_add_overflow(position, base, &entry.Position)) entry.Position = INT64_MAX;
    entry.CompressedSize = GetLe64(tail + 8);
    std::memcpy(entry.Digest.data(), tail + 16, 16);
  }
}

TTOCEntry TArchiveReader::Entries(int32_t i) const {
  if (i < 0 || i >= Count()) throw EListError(i);
  return entries_[static_cast<size_t>(i)];
}

void TArchiveReader::ExtractToStream(int32_t i, TStream* out) {
  TMemoryStream scratchOut;
  TStream& target = out != nullptr ? *out : scratchOut;
  target.SetPosition(0);
  target.SetSize(0);
  if (i < 0 || i >= Count()) throw EListError(i);
  const TTOCEntry& entry = entries_[static_cast<size_t>(i)];

  in_->SetPosition(entry.Position);
  TCompressedBytes packed(*in_, entry.CompressedSize);
  TInflateProgress progress;
  if (OnExtractProgress) {
    progress = [this](int64_t total, int64_t done) { OnExtractProgress(*this, total, done); };
  }
  InflateStream(packed, target, progress);
  const TDigest found = StreamDigest(target);
  if (found != entry.Digest)
    ReportError(kErrorBadDigest, "Saved=" + DigestToHex(entry.Digest) + " Found=" + DigestToHex(found));
}

void TArchiveReader::ExtractToSink(int32_t i, TStream& in, const TChunkSink& sink, const TConsumedProgress& progress) {
  if (i < 0 || i >= Count()) throw EListError(i);
  const TTOCEntry& entry = entries_[static_cast<size_t>(i)];
  TMd5 md5;
  in.SetPosition(entry.Position);
  InflateChunks(
      in, entry.CompressedSize,
      [&](const uint8_t* data, size_t size) {
        md5.Update(data, size);
        sink(data, size);
      },
      progress);
  if (md5.Final() == entry.Digest) return;
  // A damaged stream: the message reports what zlib makes of it, whichever inflater ran.
  TMd5 reference;
  in.SetPosition(entry.Position);
  InflateChunksZlib(in, entry.CompressedSize, [&](const uint8_t* data, size_t size) { reference.Update(data, size); });
  ReportError(kErrorBadDigest, "Saved=" + DigestToHex(entry.Digest) + " Found=" + DigestToHex(reference.Final()));
}

void TArchiveReader::ReportError(int32_t code, const std::string& text) {
  int32_t local = code;
  if (OnArchiveError) OnArchiveError(*this, local, text);
  if (local == 0) return;
  throw EArchiveError(local, text);
}

}  // namespace zar
