// The native server's database-wide settings: description, passwords,
// security files, link settings, storage statistics and the summary text.

#include <algorithm>
#include <ctime>
#include <string>

#include "dbengine/native/personal_server.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

using namespace nativeerror;

constexpr int32_t kErrorHasSecurity = 602;

}  // namespace

void personal_server::set_passwords(const counted_string& first, const counted_string& second) {
  asOneChange([&] {
    // Whoever may open the database may not thereby lock others out of it.
    check_database_access(accessright::kSecurity);
    requireWritable();
    file_->store_password_digests(first, second);
  });
}

void personal_server::set_description(const counted_string& description) {
  asOneChange([&] {
    check_database_access(accessright::kMaintain);
    requireWritable();
    file_->set_text_field(recordfile::kDescription, description);
  });
}

counted_string personal_server::get_description() { return file_->get_text_field(recordfile::kDescription); }

void personal_server::get_stats(int32_t& objects, int64_t& area_length, int32_t& blocks, int64_t& free_bytes,
                                int32_t& free_blocks) {
  objects = file_->record_count();
  area_length = file_->area_end();
  blocks = file_->allocated_count() + file_->free_count();
  free_bytes = file_->area_end() - file_->bytes_in_use();
  free_blocks = file_->free_count();
}

counted_string personal_server::get_summary_information() {
  std::string text;
  const counted_string description = get_description();
  if (description.length() > 0) {
    text += "Database Description:\n\n";
    text += description.view();
    text += "\n\n\n";
  }
  text += "Database Information:\n\n";
  const int32_t version = file_->record_file_version();
  text += "version number: " + std::to_string(version / 100) + "." + std::to_string(version % 100) + "\n";
  const bool hasUserFile = file_->get_text_field(recordfile::kUserFileName).length() > 0;
  const bool hasGroupFile = file_->get_text_field(recordfile::kGroupFileName).length() > 0;
  text += "security type: ";
  if (hasUserFile && hasGroupFile) {
    text += "by user and group";
  } else if (hasUserFile) {
    text += "by user";
  } else if (file_->has_passwords() != 0) {
    text += "global passwords";
  } else {
    text += "none";
  }
  text += "\n";
  counted_string indexed;
  get_indexed_field_list(indexed, counted_string(", "));
  text += "indexed fields: ";
  text += indexed.length() > 0 ? indexed.view() : std::string_view("none");
  text += "\n\n\n";
  text += "Database Statistics:\n\n";
  text += "number of objects: " + std::to_string(file_->record_count()) + "\n";
  text += "used space: " + std::to_string(file_->bytes_in_use()) + " bytes in " +
          std::to_string(file_->allocated_count()) + " blocks\n";
  text += "unused space: " + std::to_string(file_->area_end() - file_->bytes_in_use()) + " bytes in " +
          std::to_string(file_->free_count()) + " blocks\n";
  return counted_string(std::string_view(text));
}

// Links.

void personal_server::set_link_information(int32_t link_type, const counted_string& connection,
                                           const counted_string& user, const counted_string& password,
                                           const counted_string& bank) {
  asOneChange([&] {
    check_database_access(accessright::kMaintain);
    requireWritable();
    file_->set_link_type(link_type);
    file_->set_text_field(recordfile::kLinkConnection, connection);
    file_->set_text_field(recordfile::kLinkUser, user);
    file_->set_text_field(recordfile::kLinkPassword, password);
    file_->set_text_field(recordfile::kLinkBankName, bank);
    if (link_type == -1) {
      attach_index(counted_string("description"), 1);
    } else {
      detach_index(counted_string("description"));
    }
  });
}

void personal_server::get_link_information(int32_t& link_type, counted_string& connection,
                                           counted_string& user, counted_string& password,
                                           counted_string& bank) {
  link_type = file_->link_type();
  connection = file_->get_text_field(recordfile::kLinkConnection);
  user = file_->get_text_field(recordfile::kLinkUser);
  password = file_->get_text_field(recordfile::kLinkPassword);
  bank = file_->get_text_field(recordfile::kLinkBankName);
}

int32_t personal_server::get_link_type() { return file_->link_type(); }

void personal_server::set_timeout_info(int32_t connection, int32_t conversation) {
  asOneChange([&] {
    requireWritable();
    file_->set_timeouts(connection, conversation);
  });
}

void personal_server::get_timeout_info(int32_t& connection, int32_t& conversation) {
  file_->timeouts(connection, conversation);
}

void personal_server::set_cache_control_info(int32_t refresh, int32_t size_limit) {
  asOneChange([&] {
    requireWritable();
    file_->set_cache_control(std::max(refresh, -1), std::max(size_limit, -1));
  });
}

void personal_server::get_cache_control_info(int32_t& refresh, int32_t& size_limit) {
  file_->cache_control(refresh, size_limit);
}

void personal_server::reset_cache() {
  asOneChange([&] {
    requireWritable();
    file_->set_cache_reset_time(static_cast<int32_t>(std::time(nullptr)));
  });
}

// Security files.

void personal_server::set_security_info(const counted_string& user_file, const counted_string& group_file,
                                        const counted_string& user, const counted_string& password,
                                        int32_t force) {
  asOneChange([&] {
    check_database_access(accessright::kSecurity);
    requireWritable();
    const counted_string groups = user_file.length() > 0 ? group_file : counted_string();
    const counted_string& oldUsers = login_.user_file_name();
    const counted_string& oldGroups = login_.group_file_name();
    const bool otherUsers = oldUsers.length() > 0 && oldUsers.view() != user_file.view();
    const bool otherGroups = oldGroups.length() > 0 && oldGroups.view() != groups.view();
    if ((otherUsers || otherGroups) && force == 0) throw db_exception(kErrorHasSecurity);
    login_.load_security(user_file, groups, user, password);
    file_->set_text_field(recordfile::kUserFileName, login_.user_file_name());
    file_->set_user_file_stamp(login_.user_file_stamp());
    file_->set_text_field(recordfile::kGroupFileName, login_.group_file_name());
    file_->set_group_file_stamp(login_.group_file_stamp());
  });
}

void personal_server::add_user(const counted_string& name, const counted_string& password,
                               const counted_string& text) {
  asOneChange([&] {
    (void)login_.append_user(name, password, text);
  });
}

void personal_server::add_group(const counted_string& name, const counted_string& password,
                                const counted_string& members, const counted_string& text) {
  asOneChange([&] {
    (void)login_.append_group(name, password, members, text);
  });
}

}  // namespace tamrix
