################################################################################
#
# libcusinfo
#
################################################################################

# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT

# Products build from the release tarball (scripts/release.sh; its sha256
# line goes into libcusinfo.hash), development from a checkout named by
# LIBCUSINFO_OVERRIDE_SRCDIR in local.mk.
LIBCUSINFO_VERSION = 1.0.0
LIBCUSINFO_RELEASE_SITE = $(patsubst %/,%,$(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_SITE)))
# Buildroot wants a site for every tarball, even savedefconfig does: an
# override, whose copy replaces the download, names its tree. With neither,
# no tarball (legal-info then leaves the package out), and the settings'
# check says what to set.
LIBCUSINFO_SITE = $(or $(LIBCUSINFO_RELEASE_SITE),$(if $(LIBCUSINFO_OVERRIDE_SRCDIR),file://$(LIBCUSINFO_OVERRIDE_SRCDIR)))
LIBCUSINFO_SOURCE = $(if $(LIBCUSINFO_SITE),libcusinfo-$(LIBCUSINFO_VERSION).tar.gz)
LIBCUSINFO_LICENSE = MIT
LIBCUSINFO_LICENSE_FILES = LICENSE
LIBCUSINFO_INSTALL_STAGING = YES
# The project refuses to build in its source tree.
LIBCUSINFO_SUPPORTS_IN_SOURCE_BUILD = NO

# A checkout's build trees and product files hold the key, and Buildroot's
# copies make every file readable by all: the build copy takes the files git
# tracks in the overridden tree (skipping one deleted and not yet committed),
# and legal-info, which would copy the whole tree, saves no source of it.
LIBCUSINFO_OVERRIDE_SRCDIR_RSYNC_EXCLUSIONS = \
	--from0 --files-from=<(git -C $(LIBCUSINFO_OVERRIDE_SRCDIR) ls-files -z) --ignore-missing-args
LIBCUSINFO_REDISTRIBUTE = $(if $(LIBCUSINFO_OVERRIDE_SRCDIR),NO,YES)

# Empty: the development values (check-settings.sh warns).
LIBCUSINFO_PROVISIONING = $(abspath $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_PROVISIONING)))
LIBCUSINFO_CONF_OPTS = \
	-DCUSINFO_BUILD_TESTS=OFF \
	-DCMAKE_INSTALL_LIBDIR=lib \
	-DCUSINFO_INSTALL_TOOL=$(if $(BR2_PACKAGE_LIBCUSINFO_TOOL),ON,OFF) \
	$(if $(LIBCUSINFO_PROVISIONING),-DCUSINFO_PROVISIONING=$(LIBCUSINFO_PROVISIONING))

# Staging, and with it the per-package directories and the SDK, gets what a
# program is built against: the header, the pkg-config and CMake files and
# the link library, which has the library's soname and ABI and none of the
# product's values. Only the target gets the library with the key (and the
# tool when asked for; without it the Tool component is empty).
define LIBCUSINFO_INSTALL_STAGING_CMDS
	$(TARGET_MAKE_ENV) $(LIBCUSINFO_BUILD_ENV) DESTDIR=$(STAGING_DIR) $(BR2_CMAKE) --install $(LIBCUSINFO_BUILDDIR) --component Development
	$(TARGET_MAKE_ENV) $(LIBCUSINFO_BUILD_ENV) DESTDIR=$(STAGING_DIR) $(BR2_CMAKE) --install $(LIBCUSINFO_BUILDDIR) --component Link
endef
define LIBCUSINFO_INSTALL_TARGET_CMDS
	$(TARGET_MAKE_ENV) $(LIBCUSINFO_BUILD_ENV) DESTDIR=$(TARGET_DIR) $(BR2_CMAKE) --install $(LIBCUSINFO_BUILDDIR) --component Runtime
	$(TARGET_MAKE_ENV) $(LIBCUSINFO_BUILD_ENV) DESTDIR=$(TARGET_DIR) $(BR2_CMAKE) --install $(LIBCUSINFO_BUILDDIR) --component Tool
endef

# Whoever can read the library can read the key: on request, only its owner
# and one group may. The group is made unless the image has it.
ifeq ($(BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS),y)
define LIBCUSINFO_USERS
	- - $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_GROUP)) -1 * - - - libcusinfo readers
endef
define LIBCUSINFO_PERMISSIONS
	/usr/lib/libcusinfo.so f $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_MODE) $(BR2_PACKAGE_LIBCUSINFO_OWNER) $(BR2_PACKAGE_LIBCUSINFO_GROUP)) - - - - -
endef
LIBCUSINFO_DEVICE_SETTINGS = \
	'BR2_PACKAGE_LIBCUSINFO_OWNER=$(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_OWNER))' \
	'BR2_PACKAGE_LIBCUSINFO_GROUP=$(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_GROUP))' \
	'BR2_PACKAGE_LIBCUSINFO_MODE=$(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_MODE))'
endif

# The settings are checked before Buildroot builds anything: every
# package's first step waits for Buildroot's dependencies step, and all
# packages' users are known by then. Not for legal-info, savedefconfig and
# the like.
LIBCUSINFO_PASSWD = \
	$(if $(BR2_ROOTFS_SKELETON_CUSTOM),$(call qstrip,$(BR2_ROOTFS_SKELETON_CUSTOM_PATH)),$(TOPDIR)/system/skeleton) \
	$(call qstrip,$(BR2_ROOTFS_OVERLAY))
.PHONY: libcusinfo-check-settings
libcusinfo-check-settings:
	@$(call PRINTF,$(PACKAGES_USERS)) | $(LIBCUSINFO_PKGDIR)/check-settings.sh \
		--tree $(BR2_EXTERNAL_CUSINFO_PATH) $(addprefix --users-table ,$(ROOTFS_USERS_TABLES)) \
		$(addprefix --passwd ,$(wildcard $(addsuffix /etc/passwd,$(LIBCUSINFO_PASSWD)))) \
		'BR2_PACKAGE_LIBCUSINFO_SITE=$(LIBCUSINFO_RELEASE_SITE)' 'LIBCUSINFO_OVERRIDE_SRCDIR=$(LIBCUSINFO_OVERRIDE_SRCDIR)' \
		'BR2_PACKAGE_LIBCUSINFO_PROVISIONING=$(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_PROVISIONING))' \
		$(LIBCUSINFO_DEVICE_SETTINGS)

ifeq ($(BR_BUILDING)$(BR2_PACKAGE_LIBCUSINFO),yy)
dependencies: libcusinfo-check-settings
endif

$(eval $(cmake-package))
