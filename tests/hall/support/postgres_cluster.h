// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PostgreSQL server of the test's own: a cluster made by initdb in a
// temporary folder, reached only by its Unix socket there, removed at the
// end. PostgreSQL will not run as root, so as root it runs as "nobody".
#include <string>

namespace tmz::test {

class PostgresCluster {
 public:
  // The cluster of this test program, started on first use.
  static PostgresCluster& shared();
  ~PostgresCluster();

  bool running() const { return running_; }
  const std::string& whyNot() const { return whyNot_; }
  // A new, empty database; its postgresql:// address.
  std::string freshDatabase();

 private:
  PostgresCluster();
  int run(const std::string& command) const;

  std::string folder_;
  bool asNobody_ = false;
  bool running_ = false;
  std::string whyNot_;
  int databases_ = 0;
};

}  // namespace tmz::test
