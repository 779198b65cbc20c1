# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
SUMMARY = "Customer-information record and hash key of the product"
DESCRIPTION = "libcusinfo.so gives host programs the product's 49-byte \
customer-information record and its 16-byte hash key, fixed when the library \
is built from a provisioning file."
# The project has no web site: its maintainers' address (the layer's README).
HOMEPAGE = "mailto:maintainers@users.noreply.c-seed-2e50de5d.example"
SECTION = "libs"
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=f8f2cd105f5d06c507be23e2db13f2a6"

# The settings (the project's docs/yocto.md says what each is), each checked
# at parse time whatever else is set: a bad one skips the recipe, naming it.
CUSINFO_RELEASE_SITE ??= ""
CUSINFO_RELEASE_SHA256 ??= ""
CUSINFO_PROVISIONING ??= ""
CUSINFO_DEVICE_PERMISSIONS ??= "0"
CUSINFO_OWNER ??= "root"
CUSINFO_GROUP ??= "cusinfo"
CUSINFO_MODE ??= "0640"

# The release tarball; externalsrc builds a checkout where it lies and takes
# no tarball.
CUSINFO_TARBALL = "${CUSINFO_RELEASE_SITE}/libcusinfo-${PV}.tar.gz"
SRC_URI = "${@'' if d.getVar('EXTERNALSRC') or not d.getVar('CUSINFO_RELEASE_SITE') else d.getVar('CUSINFO_TARBALL')}"
SRC_URI[sha256sum] = "${CUSINFO_RELEASE_SHA256}"
EXTERNALSRC_SYMLINKS = ""

inherit cmake pkgconfig ${@oe.utils.ifelse(d.getVar('CUSINFO_DEVICE_PERMISSIONS') == '1', 'useradd', '')}

python () {
    import hashlib, re
    def check(var, ok, why):
        if not ok:
            raise bb.parse.SkipRecipe('%s: %s' % (var, why % d.getVar(var)))
    name = r'[a-z_][a-z0-9_-]{0,31}'
    check('CUSINFO_OWNER', re.fullmatch(name, d.getVar('CUSINFO_OWNER')), '"%s" is no user or group name ([a-z_][a-z0-9_-]*, at most 32 characters)')
    check('CUSINFO_GROUP', re.fullmatch(name, d.getVar('CUSINFO_GROUP')), '"%s" is no user or group name ([a-z_][a-z0-9_-]*, at most 32 characters)')
    check('CUSINFO_MODE', re.fullmatch(r'0?[0-7]{3}', d.getVar('CUSINFO_MODE')), '"%s" is no mode such as 0640 (three octal digits, no set-id or sticky bit)')
    check('CUSINFO_DEVICE_PERMISSIONS', d.getVar('CUSINFO_DEVICE_PERMISSIONS') in ('0', '1'), '"%s" is neither 0 nor 1')
    prov = d.getVar('CUSINFO_PROVISIONING')
    if prov:
        real = os.path.realpath(prov)
        check('CUSINFO_PROVISIONING', os.path.isabs(prov), '%s is no absolute path')
        # bitbake takes file checksums as words, with a colon after the path.
        check('CUSINFO_PROVISIONING', not re.search(r'[\s:]', prov), '"%s" holds a blank or a colon')
        check('CUSINFO_PROVISIONING', os.path.isfile(real) and os.access(real, os.R_OK), '%s is no readable regular file')
        for layer in d.getVar('BBLAYERS').split():
            layer = os.path.realpath(layer)
            check('CUSINFO_PROVISIONING', os.path.commonpath([real, layer]) != layer,
                  '%%s lies in the layer %s: keep the key out of version control' % layer)
    if d.getVar('EXTERNALSRC'):
        return
    site = d.getVar('CUSINFO_RELEASE_SITE')
    check('CUSINFO_RELEASE_SITE', site, 'empty: set it to where libcusinfo-${PV}.tar.gz lies, or build a checkout through externalsrc (EXTERNALSRC:pn-libcusinfo)%s')
    check('CUSINFO_RELEASE_SITE', '://' in site, '"%s" is no URL (a folder: file:///srv/releases)')
    check('CUSINFO_RELEASE_SHA256', re.fullmatch(r'[0-9a-f]{64}', d.getVar('CUSINFO_RELEASE_SHA256')),
          '"%s": set it to the line scripts/release.sh printed for libcusinfo-${PV}.tar.gz')
    # bitbake's fetcher checks no file:// checksum: a local tarball is checked here.
    tarball = d.getVar('CUSINFO_TARBALL')
    if tarball.startswith('file://') and os.path.isfile(tarball[7:]):
        bb.parse.mark_dependency(d, tarball[7:])
        with open(tarball[7:], 'rb') as f:
            check('CUSINFO_RELEASE_SHA256', hashlib.sha256(f.read()).hexdigest() == d.getVar('CUSINFO_RELEASE_SHA256'),
                  '"%%s" is not the sha256 of %s' % tarball[7:])
}

# The provisioning file in the configure task's checksum: an edit
# reconfigures. externalsrc sets that checksum list anew, from CONFIGURE_FILES.
do_configure[file-checksums] += "${@d.getVar('CUSINFO_PROVISIONING') + ':True' if d.getVar('CUSINFO_PROVISIONING') else ''}"
CONFIGURE_FILES += "${CUSINFO_PROVISIONING}"

# The owner, which parsing cannot see: root, or a user the recipe's sysroot
# has (base-passwd's, those of the recipes in USERADD_DEPENDS).
cusinfo_check_owner() {
    if [ "${CUSINFO_DEVICE_PERMISSIONS}" = 1 ] && [ "${CUSINFO_OWNER}" != root ] &&
        ! cut -d: -f1 "${RECIPE_SYSROOT}${sysconfdir}/passwd" | grep -qxF "${CUSINFO_OWNER}"; then
        bbfatal "CUSINFO_OWNER: no user ${CUSINFO_OWNER} in the image: root, a user of base-passwd, or one that a recipe in USERADD_DEPENDS makes"
    fi
    [ -n "${CUSINFO_PROVISIONING}" ] || bbwarn "CUSINFO_PROVISIONING is empty: libcusinfo gets the development values (provisioning/development.json), not a product's"
}
do_configure[prefuncs] += "cusinfo_check_owner"

EXTRA_OECMAKE = "-DCUSINFO_BUILD_TESTS=OFF -DCUSINFO_INSTALL_TOOL=ON \
    ${@'"-DCUSINFO_PROVISIONING=%s"' % d.getVar('CUSINFO_PROVISIONING') if d.getVar('CUSINFO_PROVISIONING') else ''}"

# What other recipes and SDKs link against: a library with the same soname,
# exports and ABI, and no product values (the Link component). It goes into
# the sysroot in the product library's place, and into libcusinfo-link at a
# path of its own, for the standard SDK (classes-recipe/cusinfo-sdk.bbclass).
# That copy stays out of the sysroot, which has the library already.
CUSINFO_LINK_ROOT = "${WORKDIR}/cusinfo-link"
do_install[cleandirs] += "${CUSINFO_LINK_ROOT}"
do_install:append() {
    DESTDIR='${CUSINFO_LINK_ROOT}' cmake --install '${B}' --component Link
    install -d -m 0755 '${D}${libdir}/cusinfo-link'
    install -m 0755 '${CUSINFO_LINK_ROOT}${libdir}/libcusinfo.so' '${D}${libdir}/cusinfo-link/libcusinfo.so'
    if [ "${CUSINFO_DEVICE_PERMISSIONS}" = 1 ]; then
        chown '${CUSINFO_OWNER}:${CUSINFO_GROUP}' '${D}${libdir}/libcusinfo.so'
        chmod '${CUSINFO_MODE}' '${D}${libdir}/libcusinfo.so'
    fi
}
SYSROOT_DIRS_IGNORE += "${libdir}/cusinfo-link"
sysroot_stage_all:append() {
    install -m 0644 '${CUSINFO_LINK_ROOT}${libdir}/libcusinfo.so' '${SYSROOT_DESTDIR}${libdir}/libcusinfo.so'
}

USERADD_PACKAGES = "${PN}"
GROUPADD_PARAM:${PN} = "--system ${CUSINFO_GROUP}"

# The packages: the library alone in ${PN} (its soname has no version, so by
# Yocto's defaults it would go to -dev as a development link and leave ${PN}
# empty; as a file, not a link, it trips no QA check); the tool, which prints
# the key, in -bin, as oe-core names a library's programs; the link library
# in -link. No image takes those two unless named, and no program's
# dependencies lead to -link (libraries are looked up in ${libdir}).
PACKAGE_BEFORE_PN = "${PN}-bin ${PN}-link"
FILES_SOLIBSDEV = ""
FILES:${PN} = "${libdir}/libcusinfo.so"
FILES:${PN}-bin = "${bindir}/cusinfo"
FILES:${PN}-link = "${libdir}/cusinfo-link/libcusinfo.so"
