// The files cmake installs and the Debian package carries, where the hosts
// look for them.
#include <regex>
#include <set>

#include "hosts/host_fixture.h"
#include "support/pattern_names.h"

namespace {

std::string BuildDir() {
  return std::filesystem::absolute(TemporaBinary()).parent_path().string();
}

// Installs and packages of the one build tree take turns: cpack runs the
// tree's preinstall step, and two at once can meet there.
std::string InTurn(const std::string& command) {
  return "flock " + BuildDir() + "/install-tests.lock sh -c '" + command + "'";
}

std::string CommandOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Every file and link under a directory, as paths relative to it.
std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (!e.is_directory() || e.is_symlink()) out.insert(e.path().lexically_relative(root).string());
  return out;
}

const std::set<std::string> Layout = {
    "bin/tempora",
    "libexec/xscreensaver/tempora",
    "libexec/xsecurelock/saver_tempora",
    "share/applications/tempora.desktop",
    "share/doc/tempora/changelog.gz",
    "share/doc/tempora/copyright",
    "share/man/man6/tempora.6.gz",
    "share/xscreensaver/config/tempora.xml",
#ifdef TEMPORA_GNOME_IDLE
    // The GNOME watcher, and its autostart entry for a user to copy.
    "bin/tempora-gnome-idle",
    "share/doc/tempora/examples/tempora-gnome-idle.desktop",
    "share/man/man6/tempora-gnome-idle.6.gz",
#endif
};

// The PAM service of the login password, where PAM reads it: /etc/pam.d, also
// from a package; under any other prefix, below it.
const std::string PamService = "etc/pam.d/tempora";

// Every option a program's help names is in its man page (in roff, "-" is "\-"); the options named.
std::set<std::string> ExpectTheManPageNamesEveryOption(const std::string& help, const std::string& man) {
  const std::regex option("--[a-z][a-z-]*");
  std::set<std::string> options;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
    std::string roff = it->str();
    roff = std::regex_replace(roff, std::regex("-"), "\\-");
    EXPECT_NE(man.find(roff), std::string::npos) << it->str() << " is not in the man page";
    options.insert(it->str());
  }
  return options;
}

TEST(InstallTest, TreeHasEveryFileWhereTheHostsLook) {
  if (!XvfbServer::ProgramExists("cmake")) GTEST_SKIP() << "cmake is missing";
  TempDir dir;
  const std::string prefix = dir / "P";
  ASSERT_EQ(std::system(InTurn("cmake --install " + BuildDir() + " --prefix " + prefix + " >/dev/null").c_str()), 0);
  std::set<std::string> tree = Layout;
  tree.insert(PamService);
  EXPECT_EQ(FilesUnder(prefix), tree);
  // The system's usual authentication, nothing of its own.
  EXPECT_NE(ReadFile(prefix + "/" + PamService).find("\n@include common-auth\n"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(prefix + "/" + PamService).permissions(),
            std::filesystem::perms(0644));
  // The daemon's hack is the program itself; xsecurelock's module runs it in host mode.
  EXPECT_EQ(std::filesystem::read_symlink(prefix + "/libexec/xscreensaver/tempora"), "../../bin/tempora");
  EXPECT_EQ(CommandOutput(prefix + "/libexec/xscreensaver/tempora --version"), "tempora " TEMPORA_VERSION "\n");
  EXPECT_EQ(CommandOutput(prefix + "/libexec/xsecurelock/saver_tempora --version"), "tempora " TEMPORA_VERSION "\n");
  EXPECT_NE(ReadFile(prefix + "/libexec/xsecurelock/saver_tempora").find("tempora\" --root \"$@\""), std::string::npos);

  // The daemon's settings: the --root command, a first pattern random or any of
  // the 22, the 256-colour look.
  const std::string xml = ReadFile(prefix + "/share/xscreensaver/config/tempora.xml");
  EXPECT_NE(xml.find("<screensaver name=\"tempora\" _label=\"Tempora\">"), std::string::npos);
  EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<option id=\"random\""), std::string::npos);
  for (const PatternName& p : PatternNames)
    EXPECT_NE(xml.find(std::string("arg-set=\"--pattern=") + p.name + "\""), std::string::npos) << p.name;
  EXPECT_NE(xml.find("arg-set=\"--depth=8\""), std::string::npos);
  for (const char* rate : {"--fps=15", "--fps=60"})
    EXPECT_NE(xml.find(std::string("arg-set=\"") + rate + "\""), std::string::npos) << rate;
  EXPECT_NE(xml.find("<_description>"), std::string::npos);

  // The man page and the changelog are gzip-compressed without name or time
  // (header: magic 1f 8b, method 8, no flags, mtime 0), so a build gives the
  // same bytes each time.
  for (const char* gz : {"/share/man/man6/tempora.6.gz", "/share/doc/tempora/changelog.gz"})
    EXPECT_EQ(ReadFile(prefix + gz).substr(0, 8), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8)) << gz;
  EXPECT_EQ(CommandOutput("gzip -dc " + prefix + "/share/doc/tempora/changelog.gz | head -1"),
            "tempora (" TEMPORA_VERSION ") unstable; urgency=medium\n");
  // Debian's machine-readable form, the licence of LICENSE.
  const std::string copyright = ReadFile(prefix + "/share/doc/tempora/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("\nCopyright: Copyright 2026 the Tempora authors\nLicense: Expat\n"), std::string::npos);
  EXPECT_NE(copyright.find(" Permission is hereby granted, free of charge,"), std::string::npos);

  // The man page names every option the help lists.
  const std::string man = CommandOutput("gzip -dc " + prefix + "/share/man/man6/tempora.6.gz");
  EXPECT_GT(ExpectTheManPageNamesEveryOption(CommandOutput(prefix + "/bin/tempora --help"), man).size(), 20u);
  for (const char* part : {"XSCREENSAVER_WINDOW", "programs:", "XSECURELOCK_SAVER=saver_tempora",
                           "xset s 300", "xss\\-lock \\-\\- tempora /s", ".SH EXIT STATUS", ".SH FILES",
                           ".SH ENVIRONMENT", "not a screen lock",
                           ".SH COPYRIGHT\nCopyright 2026 the Tempora authors.\n"})
    EXPECT_NE(man.find(part), std::string::npos) << part;
  const std::string desktop = ReadFile(prefix + "/share/applications/tempora.desktop");
  EXPECT_NE(desktop.find("\nExec=tempora /c\n"), std::string::npos);
#ifdef TEMPORA_GNOME_IDLE
  // The watcher's page, compressed alike, names its options and where the
  // autostart entry is; the entry runs it for GNOME only.
  EXPECT_EQ(ReadFile(prefix + "/share/man/man6/tempora-gnome-idle.6.gz").substr(0, 8),
            std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8));
  const std::string watcherMan = CommandOutput("gzip -dc " + prefix + "/share/man/man6/tempora-gnome-idle.6.gz");
  // Its own and the saver's example option.
  EXPECT_EQ(ExpectTheManPageNamesEveryOption(CommandOutput(prefix + "/bin/tempora-gnome-idle --help"), watcherMan),
            (std::set<std::string>{"--minutes", "--seconds", "--help", "--version", "--fps"}));
  EXPECT_NE(watcherMan.find("cp /usr/share/doc/tempora/examples/tempora\\-gnome\\-idle.desktop ~/.config/autostart/"),
            std::string::npos);
  const std::string autostart = ReadFile(prefix + "/share/doc/tempora/examples/tempora-gnome-idle.desktop");
  EXPECT_NE(autostart.find("\nExec=tempora-gnome-idle --minutes=5\n"), std::string::npos) << autostart;
  EXPECT_NE(autostart.find("\nOnlyShowIn=GNOME;\n"), std::string::npos) << autostart;
#endif
}

// The first of the tools that is not installed, or "" when all are.
// The package built by cpack into dir: its path, "" when none came out.
std::string BuildPackage(const TempDir& dir) {
  if (std::system(InTurn("cd " + BuildDir() + " && cpack -G DEB -B " + dir.path() + " >/dev/null 2>&1").c_str()) != 0)
    return "";
  const std::string deb = dir / ("tempora_" TEMPORA_VERSION "_amd64.deb");
  return std::filesystem::exists(deb) ? deb : "";
}

TEST(InstallTest, DebianPackageCarriesTheTreeUnderUsr) {
  SKIP_OR_FAIL(MissingProgram({"cpack", "dpkg", "dpkg-deb", "dpkg-shlibdeps"}));
  TempDir dir;
  const std::string deb = BuildPackage(dir);
  ASSERT_FALSE(deb.empty()) << "cpack made no package in " << dir.path();
  // Paths from the root: the tree under usr/, and the PAM service under etc/.
  std::set<std::string> expected = {PamService};
  for (const std::string& f : Layout) expected.insert("usr/" + f);
  std::set<std::string> files;
  std::istringstream listing(CommandOutput("dpkg-deb -c " + deb));
  std::string line;
  while (std::getline(listing, line)) {
    if (line.empty() || line[0] == 'd') continue;  // directories
    std::string path = line.substr(line.find(" ./") + 3);
    path = path.substr(0, path.find(" -> "));
    files.insert(path);
  }
  EXPECT_EQ(files, expected);
  // The administrator's to change: an upgrade keeps their PAM file.
  EXPECT_EQ(CommandOutput("dpkg-deb --ctrl-tarfile " + deb + " | tar -xOf - ./conffiles"), "/" + PamService + "\n");
  // Library dependencies come from dpkg-shlibdeps, the font by name.
  const std::string depends = CommandOutput("dpkg-deb -f " + deb + " Depends");
  for (const char* package : {"libsdl2-2.0-0", "libx11-6", "libxext6", "libfreetype6", "libfontconfig1",
                              "libpng16-16", "libpam0g", "fonts-liberation2"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " not in " << depends;
#ifdef TEMPORA_GNOME_IDLE
  EXPECT_NE(depends.find("libglib2.0-0"), std::string::npos) << "the watcher's GIO not in " << depends;
#endif

  // This system could install it: every dependency can be had (a simulation,
  // nothing changes). With Tempora installed already the plan is a
  // reinstall, "Inst tempora [installed version] (1.0.0 ...".
  if (XvfbServer::ProgramExists("apt-get")) {
    const std::string plan = CommandOutput("apt-get -s install --reinstall " + deb + " 2>&1");
    EXPECT_TRUE(std::regex_search(plan, std::regex("\nInst tempora (\\[[0-9.]+\\] )?\\(" TEMPORA_VERSION " ")))
        << plan;
  }
  // Installed and removed again in a root of its own: the files land under
  // usr/ and etc/; removal leaves only the PAM file, as Debian keeps a
  // conffile, and a purge takes that too.
  const std::string root = dir / "root";
  std::filesystem::create_directories(root + "/var/lib/dpkg/info");
  std::filesystem::create_directories(root + "/var/lib/dpkg/updates");
  WriteFile(root + "/var/lib/dpkg/status", "");
  const std::string dpkg = "dpkg --root=" + root + " --force-not-root --force-depends --force-script-chrootless ";
  ASSERT_EQ(std::system((dpkg + "-i " + deb + " >/dev/null 2>&1").c_str()), 0);
  std::set<std::string> installed;
  for (const std::string& f : FilesUnder(root))
    if (f.rfind("var/", 0) != 0) installed.insert(f);
  EXPECT_EQ(installed, expected);
  ASSERT_EQ(std::system((dpkg + "-r tempora >/dev/null 2>&1").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(root + "/usr")) << "left behind after removal";
  EXPECT_TRUE(std::filesystem::exists(root + "/" + PamService)) << "a removal keeps the conffile";
  ASSERT_EQ(std::system((dpkg + "-P tempora >/dev/null 2>&1").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(root + "/" + PamService)) << "left behind after purge";
}

// Debian's checker finds nothing wrong: no error, no warning.
TEST(InstallTest, DebianPackagePassesLintian) {
  SKIP_OR_FAIL(MissingProgram({"cpack", "dpkg-shlibdeps", "lintian"}));
  TempDir dir;
  const std::string deb = BuildPackage(dir);
  ASSERT_FALSE(deb.empty()) << "cpack made no package in " << dir.path();
  const std::string out = CommandOutput("lintian --fail-on error,warning " + deb + " 2>&1; echo \"exit $?\"");
  EXPECT_FALSE(std::regex_search(out, std::regex("(^|\n)[EW]: "))) << out;
  EXPECT_NE(out.find("exit 0\n"), std::string::npos) << out;
}

}  // namespace
