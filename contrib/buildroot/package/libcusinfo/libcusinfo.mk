################################################################################
#
# libcusinfo
#
################################################################################

# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT

# Where the source comes from (BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION): a
# release tarball for products, a checkout for development; empty: the
# checkout this external tree lies in, if it lies in one. A relative path is
# taken from Buildroot's top directory; trailing slashes are dropped.
LIBCUSINFO_NO_TRAILING_SLASH = $(if $(filter %/,$(1)),$(call LIBCUSINFO_NO_TRAILING_SLASH,$(patsubst %/,%,$(1))),$(1))
LIBCUSINFO_SETTING = $(call LIBCUSINFO_NO_TRAILING_SLASH,$(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION)))
LIBCUSINFO_OWN_CHECKOUT = $(patsubst %/src/CusInfo.cpp,%,$(wildcard $(realpath $(BR2_EXTERNAL_CUSINFO_PATH)/../..)/src/CusInfo.cpp))
LIBCUSINFO_LOCATION = $(if $(LIBCUSINFO_SETTING),$(if $(filter /%,$(LIBCUSINFO_SETTING)),,$(TOPDIR)/)$(LIBCUSINFO_SETTING),$(LIBCUSINFO_OWN_CHECKOUT))

ifneq ($(filter %.tar.gz,$(LIBCUSINFO_LOCATION)),)
# A release tarball (scripts/release.sh), named after project()'s version;
# its sha256 belongs in libcusinfo.hash. legal-info saves it as it is.
LIBCUSINFO_SOURCE = $(notdir $(LIBCUSINFO_LOCATION))
LIBCUSINFO_VERSION = $(patsubst libcusinfo-%.tar.gz,%,$(filter libcusinfo-%.tar.gz,$(LIBCUSINFO_SOURCE)))
LIBCUSINFO_SITE = $(patsubst %/,%,$(dir $(LIBCUSINFO_LOCATION)))
LIBCUSINFO_SITE_METHOD = file
else ifneq ($(LIBCUSINFO_LOCATION),)
# A checkout: the version is project()'s, as its scripts/version.sh reads
# it. Its build trees hold the key, and Buildroot's copies make every file
# readable by all: the build copy takes exactly the files git tracks, as
# they stand in the working tree (nothing ignored, nothing untracked), and
# legal-info, which would copy the whole checkout, saves no source of it.
LIBCUSINFO_VERSION = $(shell bash $(LIBCUSINFO_LOCATION)/scripts/version.sh $(LIBCUSINFO_LOCATION)/CMakeLists.txt 2>/dev/null)
LIBCUSINFO_SITE = $(LIBCUSINFO_LOCATION)
LIBCUSINFO_SITE_METHOD = local
LIBCUSINFO_OVERRIDE_SRCDIR_RSYNC_EXCLUSIONS = \
	--from0 --files-from=<(git -C "$(LIBCUSINFO_LOCATION)" ls-files -z) --ignore-missing-args
LIBCUSINFO_REDISTRIBUTE = NO
endif

# The settings are checked when Buildroot builds, not for savedefconfig,
# clean, printvars and the like.
ifeq ($(BR_BUILDING)$(BR2_PACKAGE_LIBCUSINFO),yy)
ifeq ($(LIBCUSINFO_LOCATION),)
$(error libcusinfo: set BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION to a release tarball (libcusinfo-<version>.tar.gz) or a checkout of libcusinfo)
else ifeq ($(wildcard $(LIBCUSINFO_LOCATION)),)
$(error libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: $(LIBCUSINFO_LOCATION) does not exist (a relative path is taken from $(TOPDIR)))
else ifeq ($(LIBCUSINFO_VERSION),)
$(error libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: $(LIBCUSINFO_LOCATION) is neither a release tarball (libcusinfo-<version>.tar.gz) nor a checkout of libcusinfo)
else ifeq ($(LIBCUSINFO_SITE_METHOD)$(wildcard $(LIBCUSINFO_LOCATION)/.git),local)
$(error libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: $(LIBCUSINFO_LOCATION) is a copy of libcusinfo, not a git checkout (its build copy takes the files git tracks))
endif
endif

LIBCUSINFO_LICENSE = MIT
LIBCUSINFO_LICENSE_FILES = LICENSE
LIBCUSINFO_INSTALL_STAGING = YES
# The project refuses to build in its source tree.
LIBCUSINFO_SUPPORTS_IN_SOURCE_BUILD = NO

LIBCUSINFO_CONF_OPTS = \
	-DCUSINFO_BUILD_TESTS=OFF \
	-DCMAKE_INSTALL_LIBDIR=lib \
	-DCUSINFO_INSTALL_TOOL=$(if $(BR2_PACKAGE_LIBCUSINFO_TOOL),ON,OFF)

# The provisioning file, relative to Buildroot's top directory unless absolute.
# None: the development values, said in the build log.
LIBCUSINFO_PROVISIONING = $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_PROVISIONING))
ifneq ($(LIBCUSINFO_PROVISIONING),)
LIBCUSINFO_CONF_OPTS += \
	-DCUSINFO_PROVISIONING=$(if $(filter /%,$(LIBCUSINFO_PROVISIONING)),,$(TOPDIR)/)$(LIBCUSINFO_PROVISIONING)
else
define LIBCUSINFO_WARN_DEVELOPMENT_VALUES
	@echo "WARNING: libcusinfo: BR2_PACKAGE_LIBCUSINFO_PROVISIONING is empty:" \
		"the library gets the development values (provisioning/development.json), not a product's"
endef
LIBCUSINFO_PRE_CONFIGURE_HOOKS += LIBCUSINFO_WARN_DEVELOPMENT_VALUES
endif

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
# and one group may. Owner and group are one name each (letters, digits, _
# and -), the mode three or four octal digits, checked here rather than by
# makedevs when the image is made.
ifeq ($(BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS),y)
LIBCUSINFO_OWNER = $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_OWNER))
LIBCUSINFO_GROUP = $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_GROUP))
LIBCUSINFO_MODE = $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_MODE))
# LIBCUSINFO_DROP TEXT,CHARACTERS: TEXT without any of CHARACTERS;
# LIBCUSINFO_SPACED TEXT,CHARACTERS: TEXT with a blank after each of them.
LIBCUSINFO_DROP = $(if $(2),$(call LIBCUSINFO_DROP,$(subst $(firstword $(2)),,$(1)),$(wordlist 2,$(words $(2)),$(2))),$(1))
LIBCUSINFO_SPACED = $(if $(2),$(call LIBCUSINFO_SPACED,$(subst $(firstword $(2)),$(firstword $(2)) ,$(1)),$(wordlist 2,$(words $(2)),$(2))),$(1))
LIBCUSINFO_DIGITS = 0 1 2 3 4 5 6 7
LIBCUSINFO_NAME_CHARACTERS = a b c d e f g h i j k l m n o p q r s t u v w x y z \
	A B C D E F G H I J K L M N O P Q R S T U V W X Y Z $(LIBCUSINFO_DIGITS) 8 9 _ -
# LIBCUSINFO_MODE_OK VALUE: y for three or four octal digits.
LIBCUSINFO_MODE_OK = $(and $(filter 1,$(words $(1))),$(if $(call LIBCUSINFO_DROP,$(1),$(LIBCUSINFO_DIGITS)),,y),$(filter 3 4,$(words $(call LIBCUSINFO_SPACED,$(1),$(LIBCUSINFO_DIGITS)))),y)
# LIBCUSINFO_BAD_NAME OPTION,VALUE: the message for a value that is no name.
LIBCUSINFO_BAD_NAME = $(if $(filter 1,$(words $(2))),$(if $(call LIBCUSINFO_DROP,$(2),$(LIBCUSINFO_NAME_CHARACTERS)),libcusinfo: $(1): "$(2)" is not a user or group name),libcusinfo: $(1) must name one user or group$(if $(2),, (it is empty)))
ifeq ($(BR_BUILDING),y)
ifneq ($(call LIBCUSINFO_BAD_NAME,BR2_PACKAGE_LIBCUSINFO_OWNER,$(LIBCUSINFO_OWNER)),)
$(error $(call LIBCUSINFO_BAD_NAME,BR2_PACKAGE_LIBCUSINFO_OWNER,$(LIBCUSINFO_OWNER)))
else ifneq ($(call LIBCUSINFO_BAD_NAME,BR2_PACKAGE_LIBCUSINFO_GROUP,$(LIBCUSINFO_GROUP)),)
$(error $(call LIBCUSINFO_BAD_NAME,BR2_PACKAGE_LIBCUSINFO_GROUP,$(LIBCUSINFO_GROUP)))
else ifeq ($(call LIBCUSINFO_MODE_OK,$(LIBCUSINFO_MODE)),)
$(error libcusinfo: BR2_PACKAGE_LIBCUSINFO_MODE: "$(LIBCUSINFO_MODE)" is not an octal mode such as 0640)
endif
endif
ifneq ($(LIBCUSINFO_GROUP),root)
define LIBCUSINFO_USERS
	- - $(LIBCUSINFO_GROUP) -1 * - - - libcusinfo readers
endef
endif
define LIBCUSINFO_PERMISSIONS
	/usr/lib/libcusinfo.so f $(LIBCUSINFO_MODE) $(LIBCUSINFO_OWNER) $(LIBCUSINFO_GROUP) - - - - -
endef
endif

$(eval $(cmake-package))
