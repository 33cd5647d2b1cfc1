#include "buildtools/resource-writer/ResourceFileWriter.h"

#include <algorithm>
#include <map>

#include "buildtools/resource-writer/BigEndian.h"

namespace QuivaneResourceWriter {

namespace {

constexpr size_t kOffsetLimit = size_t{1} << 31;

// The command table: field 1 the count, field 2 a list whose field i is command i.
ResourceRecord CommandTable(const std::vector<ResourceCommand>& commands) {
  auto list = std::make_shared<ResourceRecord>();
  list->typeName = "QVCommandList";
  int32_t position = 1;
  for (const ResourceCommand& command : commands) {
    auto entry = std::make_shared<ResourceRecord>();
    entry->typeName = "QVCommand";
    for (auto [at, text] : {std::pair<int32_t, const std::string*>{3, &command.owner}, {4, &command.name}}) {
      ResourceField field{at, 20, {}, nullptr};
      AppendBigEndian(field.value, text->size(), 4);
      field.value.insert(field.value.end(), text->begin(), text->end());
      entry->fields.push_back(std::move(field));
    }
    list->fields.push_back(ResourceField{position++, 1, {}, entry});
  }
  ResourceRecord table;
  table.typeName = "QVCommandTable";
  ResourceField count{1, 6, {}, nullptr};
  AppendBigEndian(count.value, commands.size(), 4);
  table.fields.push_back(std::move(count));
  table.fields.push_back(ResourceField{2, 1, {}, list});
  return table;
}

ResourceRecord ModuleInfoReference(uint32_t id) {
  ResourceRecord reference;
  reference.typeName = "QVModuleInfoReference";
  ResourceField field{1, 7, {}, nullptr};
  AppendBigEndian(field.value, id, 4);
  reference.fields.push_back(std::move(field));
  return reference;
}

}  // namespace

std::vector<uint8_t> ResourceFileWriter::EncodeRecord(const ResourceRecord& record) {
  int32_t count = 0;
  for (const ResourceField& field : record.fields) count = std::max(count, field.position + 1);
  std::vector<const ResourceField*> table(static_cast<size_t>(count), nullptr);
  for (const ResourceField& field : record.fields) table[static_cast<size_t>(field.position)] = &field;

  std::vector<uint8_t> out(16, 0);
  StoreBigEndian32(out, 4, static_cast<uint32_t>(out.size()));
  AppendBigEndian(out, record.typeName.size(), 4);
  out.insert(out.end(), record.typeName.begin(), record.typeName.end());
  StoreBigEndian32(out, 8, static_cast<uint32_t>(out.size()));
  AppendBigEndian(out, static_cast<uint32_t>(count), 4);
  size_t entries = out.size();
  out.resize(out.size() + 10 * table.size(), 0);
  size_t data = out.size();
  StoreBigEndian32(out, 12, static_cast<uint32_t>(data));
  for (size_t i = 0; i < table.size(); ++i) {
    const ResourceField* field = table[i];
    // An empty entry keeps the later fields at their positions; type 0 is never asked for.
    std::vector<uint8_t> value = !field          ? std::vector<uint8_t>()
                                 : field->record ? EncodeRecord(*field->record)
                                                 : field->value;
    size_t at = entries + 10 * i;
    StoreBigEndian32(out, at, static_cast<uint32_t>(out.size() - data));
    StoreBigEndian32(out, at + 4, static_cast<uint32_t>(value.size()));
    out[at + 8] = 0;
    out[at + 9] = static_cast<uint8_t>(field ? field->type : 0);
    out.insert(out.end(), value.begin(), value.end());
    if (out.size() >= kOffsetLimit) throw Error("a record reaches 2^31 bytes");
  }
  StoreBigEndian32(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

std::vector<uint8_t> ResourceFileWriter::Write(const ResourceSource& source) {
  std::vector<uint8_t> out;
  ResourceFileWriter writer(out);
  size_t top = writer.ReserveTable(1 + (source.commands ? 1 : 0) + (source.moduleInfo ? 1 : 0));
  size_t groupTable = writer.ReserveTable(source.groups.size());
  for (size_t i = 0; i < source.groups.size(); ++i) writer.WriteGroup(source.groups[i], groupTable, i);
  writer.SetEntry(top, 0, 1, groupTable, 4 + 12 * source.groups.size());
  size_t entry = 1;
  if (source.commands) {
    std::vector<uint8_t> record = EncodeRecord(CommandTable(*source.commands));
    writer.SetEntry(top, entry++, 2, writer.Append(record), record.size());
  }
  if (source.moduleInfo) {
    std::vector<uint8_t> record = EncodeRecord(ModuleInfoReference(*source.moduleInfo));
    writer.SetEntry(top, entry++, 3, writer.Append(record), record.size());
  }
  return out;
}

void ResourceFileWriter::WriteGroup(const ResourceGroup& group, size_t groupTable, size_t entry) {
  std::map<uint32_t, std::vector<const ResourceItem*>> kinds;
  for (const ResourceItem& item : group.items) kinds[item.kind].push_back(&item);
  size_t start = ReserveTable(kinds.size());
  size_t kindEntry = 0;
  for (const auto& [kind, items] : kinds) {
    size_t itemTable = ReserveTable(items.size());
    SetEntry(start, kindEntry++, kind, itemTable, 4 + 12 * items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const std::vector<uint8_t>& bytes =
          items[i]->record ? EncodeRecord(*items[i]->record) : items[i]->bytes;
      SetEntry(itemTable, i, items[i]->index, Append(bytes), bytes.size());
    }
  }
  SetEntry(groupTable, entry, group.number, start, m_out.size() - start);
}

size_t ResourceFileWriter::ReserveTable(size_t count) {
  size_t at = Append(std::vector<uint8_t>(4 + 12 * count, 0));
  StoreBigEndian32(m_out, at, static_cast<uint32_t>(count));
  return at;
}

void ResourceFileWriter::SetEntry(size_t table, size_t entry, uint32_t id, size_t offset, size_t size) {
  size_t at = table + 4 + 12 * entry;
  StoreBigEndian32(m_out, at, id);
  StoreBigEndian32(m_out, at + 4, static_cast<uint32_t>(offset));
  StoreBigEndian32(m_out, at + 8, static_cast<uint32_t>(size));
}

size_t ResourceFileWriter::Append(const std::vector<uint8_t>& bytes) {
  if (m_out.size() + bytes.size() >= kOffsetLimit) throw Error("the resource file reaches 2^31 bytes");
  size_t at = m_out.size();
  m_out.insert(m_out.end(), bytes.begin(), bytes.end());
  return at;
}

}  // namespace QuivaneResourceWriter
